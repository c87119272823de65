/*
 * Checks how the look-and-feel draws a document window's title bar and how it creates and places
 * the window's buttons. Most drawing tests hand fixed bar and title-space measurements straight to
 * the painter and read the result from a recording context, so the window supplies only its name,
 * colours and active state. Others go through the toolkit: one paints a whole window into an
 * image, and one switches the default look-and-feel while a window is on the desktop. The tests
 * that need a real desktop window skip themselves when there is no display.
 */
#include "lookandfeel/GlassWindowButton.h"
#include "lookandfeel/TemplateLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/GeometryExpectations.h"
#include "support/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <memory>

using Kind = RecordingGraphicsContext::Kind;
using Operation = RecordingGraphicsContext::Operation;

namespace
{
const juce::Colour windowBackground { 0xffeff2f3 };
// Has to equal the look-and-feel's own default for this colour, because a window that sets none is
// checked against it too.
const juce::Colour titleBarBlue { 0xff3273a1 };

/** A window as the program builds them: its background, our title-bar colour, all three buttons. */
class TestWindow final : public juce::DocumentWindow
{
public:
    // The last base argument keeps the window off the desktop, so it gets no native window and
    // most tests can run without a display. With no look-and-feel given, the window uses the
    // toolkit's current default.
    explicit TestWindow (const juce::String& title, juce::LookAndFeel* lf = nullptr)
        : juce::DocumentWindow (title, windowBackground, juce::DocumentWindow::allButtons, false)
    {
        if (lf != nullptr)
            setLookAndFeel (lf);

        setColour (TemplateLookAndFeel::titleBarColourId, titleBarBlue);
        // Nothing else gives the window a size, and the test that paints it takes its image size
        // from here.
        setSize (400, 200);
    }

    // The window only borrows the look-and-feel, so it lets go of it before the base class is torn
    // down. Windows are locals of the test body and are destroyed before the fixture that owns the
    // look-and-feel.
    ~TestWindow() override { setLookAndFeel (nullptr); }

    // The toolkit's own version raises an assertion, as it expects every window to decide what
    // closing means; here it does nothing.
    void closeButtonPressed() override {}
};

class GlassTitleBar : public testing::Test
{
protected:
    TemplateLookAndFeel lf;
    RecordingGraphicsContext context;
    juce::Graphics g { context };
};
} // namespace

//==============================================================================
// drawDocumentWindowTitleBar

TEST_F (GlassTitleBar, BarShadesFromTheTitleBarColourToTheBackground)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    // The arguments after the Graphics are the bar's width and height, then the title space's x
    // and width, then the icon, and last whether the title goes on the left. The same 400 x 26 bar
    // is used in most tests below.
    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);

    const auto paints = context.paints();
    ASSERT_FALSE (paints.empty());
    EXPECT_EQ (paints[0].kind, Kind::fillRect);
    expectRect (paints[0].rect, { 0.0f, 0.0f, 400.0f, 26.0f });

    const auto* gradient = paints[0].gradient();
    ASSERT_NE (gradient, nullptr);
    EXPECT_FALSE (gradient->isRadial);
    EXPECT_EQ (gradient->point1, juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (gradient->point2, juce::Point<float> (0.0f, 26.0f));
    EXPECT_EQ (gradient->getNumColours(), 2);
    EXPECT_EQ (gradient->getColour (0), titleBarBlue);
    EXPECT_EQ (gradient->getColour (1), windowBackground);
}

TEST_F (GlassTitleBar, EachWindowCarriesItsOwnTitleBarColour)
{
    TestWindow own ("own", &lf);
    // Replaces the blue that the constructor has already set on this window.
    own.setColour (TemplateLookAndFeel::titleBarColourId, juce::Colours::darkred);
    lf.drawDocumentWindowTitleBar (own, g, 400, 26, 84, 310, nullptr, false);
    EXPECT_EQ (context.paints()[0].gradient()->getColour (0), juce::Colours::darkred);

    // A window that sets none gets the look-and-feel's default, also when it draws with another look-and-feel.
    juce::DocumentWindow plain ("plain", windowBackground, juce::DocumentWindow::allButtons, false);
    // The check below reads paint 0, which would otherwise still be the dark red bar of the first
    // window.
    context.clear();
    lf.drawDocumentWindowTitleBar (plain, g, 400, 26, 84, 310, nullptr, false);
    EXPECT_EQ (context.paints()[0].gradient()->getColour (0), titleBarBlue);
}

TEST_F (GlassTitleBar, TitleIsBoldAtTwoThirdsOfTheBarHeight)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);

    const auto glyphs = context.ofKind (Kind::drawGlyph);
    ASSERT_EQ (glyphs.size(), (size_t) juce::String ("FirmflowbyNorbane").length()); // no glyphs for spaces
    // The factor is 0.65: 26 * 0.65 = 16.9.
    EXPECT_NEAR (glyphs[0].font.getHeight(), 16.9f, 1.0e-4f);
    EXPECT_TRUE (glyphs[0].font.isBold());
}

TEST_F (GlassTitleBar, InactiveTitleIsLighterGrey)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    // Makes sure of the condition under test: the painter picks the grey by the window's active
    // state, and a window that is not on the desktop should never be active.
    ASSERT_FALSE (window.isActiveWindow());

    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);
    // Contrasting a light background lays black over it at the given strength. Red 0xef is 239,
    // and 239 * 0.6 is about 143, which ends up as 0x8e (142) after rounding down; the active
    // title's 0.7 leaves 239 * 0.3, about 71 (0x47).
    EXPECT_EQ (context.ofKind (Kind::drawGlyph).front().colour().getARGB(), 0xff8e9091u); // background contrasted by 0.4
}

TEST_F (GlassTitleBar, ActiveTitleIsDarkGrey)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    TestWindow window ("Firmflow by Norbane", &lf);
    window.setTopLeftPosition (20, 20);
    window.addToDesktop();
    window.setVisible (true);
    window.toFront (true);

    // The window system grants activation some time after toFront, so messages have to be
    // processed meanwhile. The condition asks for the focus again each time it is checked, and the
    // test gives up after three seconds.
    ASSERT_TRUE (pumpMessagesUntil ([&window]
                                    {
                                        window.grabKeyboardFocus();
                                        return window.isActiveWindow(); },
                                    3000));

    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);
    EXPECT_EQ (context.ofKind (Kind::drawGlyph).front().colour().getARGB(), 0xff474849u); // background contrasted by 0.7

    // Takes the native window down while the window and its look-and-feel still exist.
    window.removeFromDesktop();
}

TEST_F (GlassTitleBar, TitleIsPlacedInsideTheTitleSpace)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    // Must match the painter's font, bold at 0.65 of a 26-pixel bar, or the expected positions
    // below would be worked out from a different text width.
    const juce::Font font (16.9f, juce::Font::bold);
    const int textW = font.getStringWidth (window.getName());
    ASSERT_GT (textW, 60);
    // The last case puts the title at 206 - textW in a space that starts at 6, so a text wider
    // than 200 would not fit there and the expected position would be wrong.
    ASSERT_LT (textW, 200);

    const struct Case
    {
        const char* name;
        int w, spaceX, spaceW;
        bool onLeft;
        // The title is centred in the whole bar and then pushed into its space. With a text width
        // of 140 it would start at 130: the first case keeps that, the third moves it right to
        // 200, and the fourth moves it left to 66 so that it ends at 6 + 200.
        int expectedX;
    } cases[] = {
        { "centred in the bar", 400, 84, 310, false, (400 - textW) / 2 },
        { "on the left", 400, 84, 310, true, 84 },
        { "centred, space on the left: never left of the space", 400, 200, 194, false, 200 },
        { "centred, space on the right end: never right of it", 400, 6, 200, false, 206 - textW },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        context.clear();
        lf.drawDocumentWindowTitleBar (window, g, c.w, 26, c.spaceX, c.spaceW, nullptr, c.onLeft);

        const auto glyphs = context.ofKind (Kind::drawGlyph);
        ASSERT_FALSE (glyphs.empty());
        EXPECT_NEAR (glyphs.front().transform.getTranslationX(), (float) c.expectedX, 0.5f);
        // Compares where the last glyph starts, not where it ends, so this is only a rough limit;
        // the exact place is settled by the check on the first glyph.
        EXPECT_LE (glyphs.back().transform.getTranslationX(), (float) (c.spaceX + c.spaceW));
    }
}

TEST_F (GlassTitleBar, LongTitleStartsAtTheSpaceAndEndsInAnEllipsis)
{
    TestWindow window ("Sofrex Vibrato version 1.0.05 - R1806 and a good deal more besides", &lf);
    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 150, nullptr, false);

    const auto glyphs = context.ofKind (Kind::drawGlyph);
    ASSERT_FALSE (glyphs.empty());
    EXPECT_NEAR (glyphs.front().transform.getTranslationX(), 84.0f, 0.5f);
    // Spaces produce no glyphs, so fewer glyphs than visible characters means that the title was
    // cut short.
    EXPECT_LT (glyphs.size(), (size_t) window.getName().removeCharacters (" ").length());

    // The last glyph is the ellipsis, and it ends within the title space.
    const auto& last = glyphs.back();
    // Glyph numbers belong to one font, so the ellipsis has to be looked up in the font that drew
    // the last glyph. An empty result becomes -1, and the comparison then falls to the plain dot,
    // the other way to end a shortened text.
    const auto ellipsisGlyph = [&last]
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        last.font.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0x2026), glyphNumbers, offsets);
        return glyphNumbers.isEmpty() ? -1 : glyphNumbers[0];
    }();
    const auto dotGlyph = [&last]
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        last.font.getGlyphPositions (".", glyphNumbers, offsets);
        return glyphNumbers[0];
    }();
    ASSERT_TRUE (last.glyph == ellipsisGlyph || last.glyph == dotGlyph);
    const auto lastCharacter = juce::String::charToString (last.glyph == ellipsisGlyph ? (juce::juce_wchar) 0x2026 : (juce::juce_wchar) '.');
    // A glyph's translation is its left edge, so the width of the character is added to get the
    // right end. It may reach 84 + 150 = 234, with half a pixel of slack for rounding.
    EXPECT_LE (last.transform.getTranslationX() + last.font.getStringWidthFloat (lastCharacter), 84.0f + 150.0f + 0.5f);
}

TEST_F (GlassTitleBar, IconGoesBeforeTheTitleAtThePlainOrFadedOpacity)
{
    TestWindow window ("Firmflow", &lf);
    // Twice as wide as high, so the test notices if the painter forced the icon into a square.
    juce::Image icon (juce::Image::ARGB, 32, 16, true);

    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, &icon, true);

    // Icon height 16 (the font height, truncated), width 32 * 16 / 16 + 4 = 36, vertically centred at 5.
    const auto images = context.ofKind (Kind::drawImage);
    ASSERT_EQ (images.size(), 1u);
    // Applying the recorded transform to the image's own bounds gives the place where the icon
    // lands. Its 32 pixels are centred in the reserved 36, which leaves 2 on either side.
    const auto placed = icon.getBounds().toFloat().transformedBy (images[0].transform);
    expectRect (placed, { 84.0f + 2.0f, 5.0f, 32.0f, 16.0f });
    EXPECT_EQ (images[0].fill.getOpacity(), 0.6f); // inactive window

    // The title follows the icon.
    EXPECT_NEAR (context.ofKind (Kind::drawGlyph).front().transform.getTranslationX(), 84.0f + 36.0f, 0.5f);
    // The icon's fade must not carry over into the title, so the opacity has to be back at 1 when
    // the text is drawn.
    EXPECT_EQ (context.ofKind (Kind::drawGlyph).front().fill.getOpacity(), 1.0f);
}

TEST_F (GlassTitleBar, WindowPaintsItsTitleBarThroughTheLookAndFeel)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics ig (image);
        window.paintEntireComponent (ig, false);
    }

    const auto bar = window.getTitleBarArea();
    // The other tests pass 26 by hand, and this confirms that it is the height a real window uses.
    ASSERT_EQ (bar.getHeight(), 26);

    // Top row near the blue, bottom row near the background, in a column clear of buttons and text.
    const auto top = image.getPixelAt (bar.getRight() - 60, bar.getY());
    const auto bottom = image.getPixelAt (bar.getRight() - 60, bar.getBottom() - 1);
    // Red climbs from 50 to 239 over 26 rows, about 7 per row, so the slack of 8 allows roughly
    // one row of the gradient; the 12 at the bottom allows about one and a half.
    EXPECT_NEAR (top.getRed(), titleBarBlue.getRed(), 8);
    EXPECT_NEAR (top.getBlue(), titleBarBlue.getBlue(), 8);
    EXPECT_NEAR (bottom.getRed(), windowBackground.getRed(), 12);
    EXPECT_NEAR (bottom.getGreen(), windowBackground.getGreen(), 12);
}

//==============================================================================
// createDocumentWindowButton and positionDocumentWindowButtons

TEST_F (GlassTitleBar, ButtonsAreMadeForMinimiseMaximiseAndCloseOnly)
{
    const struct Case
    {
        int type;
        const char* name;
    } cases[] = { { juce::DocumentWindow::minimiseButton, "minimise" },
                  { juce::DocumentWindow::maximiseButton, "maximise" },
                  { juce::DocumentWindow::closeButton, "close" } };

    for (const auto& c : cases)
    {
        // The look-and-feel hands over a new button that the caller owns, so it goes straight into
        // a unique_ptr.
        const std::unique_ptr<juce::Button> button (lf.createDocumentWindowButton (c.type));
        ASSERT_NE (dynamic_cast<GlassWindowButton*> (button.get()), nullptr) << c.type;
        EXPECT_EQ (button->getName(), c.name);
    }

    // The toolkit's button types are the single bits 1, 2 and 4. The values 3, 5 and 7 combine
    // them, and -1 has every bit set, so the type must be compared as a whole and not tested bit
    // by bit.
    for (const int type : { 0, 3, 5, 7, 8, -1 })
        EXPECT_EQ (std::unique_ptr<juce::Button> (lf.createDocumentWindowButton (type)), nullptr) << type;
}

TEST_F (GlassTitleBar, ButtonsArePlacedFromTheChosenEdge)
{
    TestWindow window ("w", &lf);

    const struct Case
    {
        const char* name;
        bool onLeft, minimise, maximise, close;
        int barX, barY, barW, barH;
        // On the left the order is close, minimise, maximise with no gaps. On the right it is
        // close, maximise, minimise going inwards, with 5 pixels outside the close button and 5
        // more between it and the next: 400 - 23 - 5 = 372, then 372 - 28 = 344, then 344 - 23 =
        // 321.
        int closeX, minimiseX, maximiseX; // -1: no such button
        // An eighth of the bar's height, in whole pixels, is taken off: 26 - 3 = 23 and 32 - 4 =
        // 28.
        int buttonW;
    } cases[] = {
        { "left, all three", true, true, true, true, 0, 0, 400, 26, 4, 27, 50, 23 },
        { "right, all three", false, true, true, true, 0, 0, 400, 26, 400 - 28, 400 - 79, 400 - 56, 23 },
        { "right, offset bar", false, true, true, true, 10, 5, 380, 26, 390 - 28, 390 - 79, 390 - 56, 23 },
        { "left, offset bar", true, true, true, true, 10, 5, 380, 26, 14, 37, 60, 23 },
        { "right, no maximise: no gap", false, true, false, true, 0, 0, 400, 26, 372, 372 - 28, -1, 23 },
        { "left, no close: no gap", true, true, true, false, 0, 0, 400, 26, -1, 4, 27, 23 },
        { "right, close only", false, false, false, true, 0, 0, 400, 26, 372, -1, -1, 23 },
        { "a 32-pixel bar", false, true, true, true, 0, 0, 400, 32, 400 - 28 - 7, 400 - 35 - 35 - 28, 400 - 35 - 35, 28 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // New buttons for every case, so one that was not passed in still has the empty bounds it
        // was constructed with.
        juce::TextButton minimise, maximise, close;
        lf.positionDocumentWindowButtons (window,
                                          c.barX,
                                          c.barY,
                                          c.barW,
                                          c.barH,
                                          c.minimise ? &minimise : nullptr,
                                          c.maximise ? &maximise : nullptr,
                                          c.close ? &close : nullptr,
                                          c.onLeft);

        const struct
        {
            juce::Button& button;
            int x;
        } expected[] = { { close, c.closeX }, { minimise, c.minimiseX }, { maximise, c.maximiseX } };

        for (const auto& e : expected)
        {
            if (e.x < 0)
            {
                EXPECT_TRUE (e.button.getBounds().isEmpty());
                continue;
            }

            EXPECT_EQ (e.button.getBounds(), juce::Rectangle<int> (e.x, c.barY, c.buttonW, c.barH)) << e.button.getBounds().toString();
        }
    }
}

TEST_F (GlassTitleBar, WindowsGetGlassButtonsWhenTheLookAndFeelBecomesTheDefault)
{
    // The toolkit tells windows on the desktop of a new default look-and-feel; the panel relies on it.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    // Uses the toolkit's class and sets no look-and-feel of its own, since a window with its own
    // would not follow a change of the default.
    juce::DocumentWindow window ("w", windowBackground, juce::DocumentWindow::allButtons, false);
    window.setSize (400, 200);
    window.addToDesktop();
    // Shows that the window starts with the toolkit's buttons, so the glass ones found below must
    // come from the switch.
    EXPECT_EQ (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);

    juce::LookAndFeel::setDefaultLookAndFeel (&lf);
    // The switch replaces the button objects, so each check asks the window for its button again
    // and keeps no pointer from before. This one is fatal because the close button is dereferenced
    // below.
    ASSERT_NE (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);
    EXPECT_NE (dynamic_cast<GlassWindowButton*> (window.getMinimiseButton()), nullptr);
    EXPECT_NE (dynamic_cast<GlassWindowButton*> (window.getMaximiseButton()), nullptr);

    // The toolkit's window asks for its buttons on the left on Linux; either way they sit at 4, 27, 50 or at -28, -56, -79.
    const auto bar = window.getTitleBarArea();
    // Measured from the bar and not from the window, as the window's border shifts the bar to the
    // right.
    const int closeX = window.getCloseButton()->getX() - bar.getX();
    if (closeX == 4)
    {
        EXPECT_EQ (window.getMinimiseButton()->getX() - bar.getX(), 27);
        EXPECT_EQ (window.getMaximiseButton()->getX() - bar.getX(), 50);
    }
    else
    {
        EXPECT_EQ (closeX, bar.getWidth() - 28);
        EXPECT_EQ (window.getMaximiseButton()->getX() - bar.getX(), bar.getWidth() - 56);
        EXPECT_EQ (window.getMinimiseButton()->getX() - bar.getX(), bar.getWidth() - 79);
    }
    EXPECT_EQ (window.getCloseButton()->getBounds().getHeight(), 26);
    EXPECT_EQ (window.getCloseButton()->getBounds().getWidth(), 23);

    // The default look-and-feel is shared by the whole process and this one dies with the fixture,
    // so the toolkit's own is put back first. The window must then rebuild its buttons once more.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    EXPECT_EQ (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);
    window.removeFromDesktop();
}
