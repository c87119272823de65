/*
 * Draws title bars into a recording context, has the look-and-feel place window buttons, and
 * paints single glass buttons, then compares the outcome with geometry and colours worked out by
 * hand. The fixture's g writes to its context, and a test reads the operations back by index, so a
 * test that records more than once clears the context in between. Button tests extend the same
 * fixture and rely on a fixed order of six filled paths. Tests that need the desktop, for the
 * focus or for a change of the default look-and-feel, skip themselves when there is no display.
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
// Opaque and light, so the title greys, which come from contrasting this colour, turn out darker
// than it.
const juce::Colour windowBackground { 0xffeff2f3 };
// This is also the colour the look-and-feel must supply by default: one test draws a window that
// sets none and still expects this blue.
const juce::Colour titleBarBlue { 0xff3273a1 };

/** A window as the program builds them: its background, our title-bar colour, all three buttons. */
class TestWindow final : public juce::DocumentWindow
{
public:
    // The last constructor argument keeps the window off the desktop, so one can be built without
    // a display and stays inactive. A null lf leaves the default look-and-feel in place.
    explicit TestWindow (const juce::String& title, juce::LookAndFeel* lf = nullptr)
        : juce::DocumentWindow (title, windowBackground, juce::DocumentWindow::allButtons, false)
    {
        if (lf != nullptr)
            setLookAndFeel (lf);

        setColour (TemplateLookAndFeel::titleBarColourId, titleBarBlue);
        setSize (400, 200);
    }

    // Lets go of lf before the base classes are torn down. JUCE wants no component to refer to a
    // look-and-feel by the time that is destroyed.
    ~TestWindow() override { setLookAndFeel (nullptr); }

    // The toolkit's own version asserts, because a window with a close button has to decide what
    // closing means. No test here presses the button.
    void closeButtonPressed() override {}
};

class GlassTitleBar : public testing::Test
{
protected:
    TemplateLookAndFeel lf;
    // Must stay above g, which refers to it: members are built in this order and destroyed in
    // reverse.
    RecordingGraphicsContext context;
    juce::Graphics g { context };
};
} // namespace

//==============================================================================
// drawDocumentWindowTitleBar

TEST_F (GlassTitleBar, BarShadesFromTheTitleBarColourToTheBackground)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    // A 400 x 26 bar whose title space starts at 84 and is 310 wide, so it ends at 394. There is
    // no icon, and the title is not forced to the left.
    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);

    const auto paints = context.paints();
    ASSERT_FALSE (paints.empty());
    EXPECT_EQ (paints[0].kind, Kind::fillRect);
    expectRect (paints[0].rect, { 0.0f, 0.0f, 400.0f, 26.0f });

    const auto* gradient = paints[0].gradient();
    ASSERT_NE (gradient, nullptr);
    EXPECT_FALSE (gradient->isRadial);
    // Both points have x = 0 and lie 26 apart in y, so the colour changes down the bar and not
    // along it. Stop 0 is the top.
    EXPECT_EQ (gradient->point1, juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (gradient->point2, juce::Point<float> (0.0f, 26.0f));
    EXPECT_EQ (gradient->getNumColours(), 2);
    EXPECT_EQ (gradient->getColour (0), titleBarBlue);
    EXPECT_EQ (gradient->getColour (1), windowBackground);
}

TEST_F (GlassTitleBar, EachWindowCarriesItsOwnTitleBarColour)
{
    TestWindow own ("own", &lf);
    // Replaces the blue that the constructor set, so the drawing has to read the colour from the
    // window it is given.
    own.setColour (TemplateLookAndFeel::titleBarColourId, juce::Colours::darkred);
    lf.drawDocumentWindowTitleBar (own, g, 400, 26, 84, 310, nullptr, false);
    EXPECT_EQ (context.paints()[0].gradient()->getColour (0), juce::Colours::darkred);

    // A window that sets none gets the look-and-feel's default, also when it draws with another look-and-feel.
    juce::DocumentWindow plain ("plain", windowBackground, juce::DocumentWindow::allButtons, false);
    // Without this, index 0 would still be the dark red bar of the first drawing.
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
    // 16.9 is 26 * 0.65. An exact two thirds would give 17.33, which the narrow tolerance rejects.
    EXPECT_NEAR (glyphs[0].font.getHeight(), 16.9f, 1.0e-4f);
    EXPECT_TRUE (glyphs[0].font.isBold());
}

TEST_F (GlassTitleBar, InactiveTitleIsLighterGrey)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    // A window that is not on the desktop cannot be active. The check makes sure that the grey
    // below is compared for the right state.
    ASSERT_FALSE (window.isActiveWindow());

    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);
    // The background is light, so contrasting mixes in black: its red of 239 times 0.6 is about
    // 143, and the toolkit's rounding gives 0x8e = 142.
    EXPECT_EQ (context.ofKind (Kind::drawGlyph).front().colour().getARGB(), 0xff8e9091u); // background contrasted by 0.4
}

TEST_F (GlassTitleBar, ActiveTitleIsDarkGrey)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    TestWindow window ("Firmflow by Norbane", &lf);
    window.setTopLeftPosition (20, 20);
    // The window has to be on the desktop and visible before it can become active, so this comes
    // ahead of any request for the focus.
    window.addToDesktop();
    window.setVisible (true);
    window.toFront (true);

    ASSERT_TRUE (pumpMessagesUntil ([&window]
                                    {
                                        // Asked again at each check, because the system grants the
                                        // focus through messages and may not do so at the first
                                        // request.
                                        window.grabKeyboardFocus();
                                        return window.isActiveWindow(); },
                                    3000));

    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, nullptr, false);
    // More black than in the inactive title: 239 * 0.3 is about 71, which is 0x47.
    EXPECT_EQ (context.ofKind (Kind::drawGlyph).front().colour().getARGB(), 0xff474849u); // background contrasted by 0.7

    window.removeFromDesktop();
}

TEST_F (GlassTitleBar, TitleIsPlacedInsideTheTitleSpace)
{
    TestWindow window ("Firmflow by Norbane", &lf);
    const juce::Font font (16.9f, juce::Font::bold);
    // Measured in the font the bar is expected to use, so the expected positions hold whatever
    // typeface the machine supplies.
    const int textW = font.getStringWidth (window.getName());
    // These bounds make the cases mean what they say. Above 60, a centred title starts before 170,
    // left of a space at 200, and ends after 230, right of a space that ends at 206. Below 200, it
    // fits the 200 wide space.
    ASSERT_GT (textW, 60);
    ASSERT_LT (textW, 200);

    // With textW = 120, the centred title starts at (400 - 120) / 2 = 140. A space from 200 on
    // moves it right to 200; a space from 6 to 206 moves it left to 206 - 120 = 86, so that it
    // ends where the space ends.
    const struct Case
    {
        const char* name;
        int w, spaceX, spaceW;
        bool onLeft;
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
        // Looks at the origin of the last glyph, so it limits where that glyph starts and not its
        // right edge.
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
    // Fewer glyphs than characters, spaces aside, shows that letters were dropped, even though the
    // ellipsis adds to the count.
    EXPECT_LT (glyphs.size(), (size_t) window.getName().removeCharacters (" ").length());

    // The last glyph is the ellipsis, and it ends within the title space.
    const auto& last = glyphs.back();
    // Runs at once and yields the glyph number of the one-character ellipsis in the drawn font, or
    // -1 if the font returns no glyph for it.
    const auto ellipsisGlyph = [&last]
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        last.font.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0x2026), glyphNumbers, offsets);
        return glyphNumbers.isEmpty() ? -1 : glyphNumbers[0];
    }();
    // The ellipsis may also be set as a row of dots, in which case the last glyph is a full stop.
    const auto dotGlyph = [&last]
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        last.font.getGlyphPositions (".", glyphNumbers, offsets);
        return glyphNumbers[0];
    }();
    ASSERT_TRUE (last.glyph == ellipsisGlyph || last.glyph == dotGlyph);
    const auto lastCharacter = juce::String::charToString (last.glyph == ellipsisGlyph ? (juce::juce_wchar) 0x2026 : (juce::juce_wchar) '.');
    // Origin plus width is the right edge of the text. It may reach 84 + 150 = 234, with half a
    // pixel to spare for rounding.
    EXPECT_LE (last.transform.getTranslationX() + last.font.getStringWidthFloat (lastCharacter), 84.0f + 150.0f + 0.5f);
}

TEST_F (GlassTitleBar, IconGoesBeforeTheTitleAtThePlainOrFadedOpacity)
{
    TestWindow window ("Firmflow", &lf);
    juce::Image icon (juce::Image::ARGB, 32, 16, true);

    // The title goes on the left here, so the icon's slot starts exactly at 84 and no text width
    // enters the sums.
    lf.drawDocumentWindowTitleBar (window, g, 400, 26, 84, 310, &icon, true);

    // Icon height 16 (the font height, truncated), width 32 * 16 / 16 + 4 = 36, vertically centred at 5.
    const auto images = context.ofKind (Kind::drawImage);
    ASSERT_EQ (images.size(), 1u);
    // Mapping the image's own bounds through the recorded transform shows where it lands. The 32
    // wide image sits in a 36 wide slot with 2 on each side, hence 84 + 2.
    const auto placed = icon.getBounds().toFloat().transformedBy (images[0].transform);
    expectRect (placed, { 84.0f + 2.0f, 5.0f, 32.0f, 16.0f });
    // Exact equality works, because 0.6 is held as 153 of 255 and 153 / 255 is 0.6 again.
    EXPECT_EQ (images[0].fill.getOpacity(), 0.6f); // inactive window

    // The title follows the icon.
    EXPECT_NEAR (context.ofKind (Kind::drawGlyph).front().transform.getTranslationX(), 84.0f + 36.0f, 0.5f);
    // The fade of the icon must not carry over into the title.
    EXPECT_EQ (context.ofKind (Kind::drawGlyph).front().fill.getOpacity(), 1.0f);
}

TEST_F (GlassTitleBar, WindowPaintsItsTitleBarThroughTheLookAndFeel)
{
    // The toolkit's window calls the look-and-feel itself here, with its own layout, and pixels
    // are checked in place of recorded operations.
    TestWindow window ("Firmflow by Norbane", &lf);
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        // The scope ends the Graphics object before the pixels are read.
        juce::Graphics ig (image);
        window.paintEntireComponent (ig, false);
    }

    const auto bar = window.getTitleBarArea();
    ASSERT_EQ (bar.getHeight(), 26);

    // Top row near the blue, bottom row near the background, in a column clear of buttons and text.
    const auto top = image.getPixelAt (bar.getRight() - 60, bar.getY());
    const auto bottom = image.getPixelAt (bar.getRight() - 60, bar.getBottom() - 1);
    // Pixel centres lie half a row inside the bar, so the end colours are not hit exactly. Red
    // climbs from 50 to 239 over 26 rows, about 7.3 a row, so a tolerance of 8 allows roughly one
    // row.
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
        // The caller owns the new button, so the unique_ptr deletes it at the end of each turn.
        const std::unique_ptr<juce::Button> button (lf.createDocumentWindowButton (c.type));
        ASSERT_NE (dynamic_cast<GlassWindowButton*> (button.get()), nullptr) << c.type;
        EXPECT_EQ (button->getName(), c.name);
    }

    // The toolkit's button flags are 1, 2 and 4. Sums such as 3, 5 and 7 stand for several buttons
    // at once and count as unknown, like 0, 8 and -1: the result is null and not some fallback
    // button.
    for (const int type : { 0, 3, 5, 7, 8, -1 })
        EXPECT_EQ (std::unique_ptr<juce::Button> (lf.createDocumentWindowButton (type)), nullptr) << type;
}

TEST_F (GlassTitleBar, ButtonsArePlacedFromTheChosenEdge)
{
    TestWindow window ("w", &lf);

    // The widths fit h - h / 8 in whole numbers: 26 - 3 = 23 and 32 - 4 = 28. On the right, a
    // quarter of a button stays free on both sides of close: 23 + 5 = 28 puts close at 372 and
    // maximise at 344, with minimise touching it at 344 - 23 = 321. On the left they follow
    // without gaps from 4: 27, then 50.
    const struct Case
    {
        const char* name;
        bool onLeft, minimise, maximise, close;
        int barX, barY, barW, barH;
        int closeX, minimiseX, maximiseX; // -1: no such button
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
        // New buttons for each case, so one that is held back below still has its initial, empty
        // bounds.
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
            // The real positions in the table are positive, so the sign is enough to spot a button
            // that was not passed.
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

    // This window has no look-and-feel of its own, so it follows the default one.
    juce::DocumentWindow window ("w", windowBackground, juce::DocumentWindow::allButtons, false);
    window.setSize (400, 200);
    window.addToDesktop();
    EXPECT_EQ (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);

    juce::LookAndFeel::setDefaultLookAndFeel (&lf);
    // The window drops its old buttons and makes new ones, so they are fetched again after each
    // change. A pointer kept from before would dangle.
    ASSERT_NE (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);
    EXPECT_NE (dynamic_cast<GlassWindowButton*> (window.getMinimiseButton()), nullptr);
    EXPECT_NE (dynamic_cast<GlassWindowButton*> (window.getMaximiseButton()), nullptr);

    // The toolkit's window asks for its buttons on the left on Linux; either way they sit at 4, 27, 50 or at -28, -56, -79.
    const auto bar = window.getTitleBarArea();
    // Measured from the title bar and not from the window, whose border may shift the bar.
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

    // Goes back to the toolkit's default while lf still exists, so that later tests do not run
    // with it. The window has to swap its buttons once more.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    EXPECT_EQ (dynamic_cast<GlassWindowButton*> (window.getCloseButton()), nullptr);
    window.removeFromDesktop();
}

//==============================================================================
// GlassWindowButton

class GlassButtonPainting : public GlassTitleBar
{
protected:
    // The type must be minimise, maximise or close: for others the look-and-feel returns null, and
    // setSize would be called on nothing. The default size is the one a button gets in a 26 high
    // bar.
    std::unique_ptr<GlassWindowButton> make (int type, int w = 23, int h = 26)
    {
        std::unique_ptr<GlassWindowButton> button (dynamic_cast<GlassWindowButton*> (lf.createDocumentWindowButton (type)));
        button->setSize (w, h);
        return button;
    }

    /** Backing disc, the four sphere layers, the symbol. */
    std::vector<Operation> paint (GlassWindowButton& button, bool over = false, bool down = false)
    {
        // Clearing first keeps the indices fixed however often a test paints: the disc at 0, the
        // sphere at 1 to 4, the symbol at 5.
        context.clear();
        button.paintButton (g, over, down);
        const auto fills = context.ofKind (Kind::fillPath);
        // A fatal gtest assertion needs a function that returns void, so the count is merely
        // expected here and tests can assert it before they index.
        EXPECT_EQ (fills.size(), 6u);
        return fills;
    }
};

TEST_F (GlassButtonPainting, DiscAndSphereFitTheButtonSquare)
{
    const auto button = make (juce::DocumentWindow::closeButton);
    const auto fills = paint (*button);
    ASSERT_EQ (fills.size(), 6u);

    // The square has the shorter side, 23, and is centred in the height: (26 - 23) / 2 = 1.5. The
    // disc is 5 % in, at 1.15 and 1.5 + 1.15 = 2.65, and 90 % of 23 = 20.7 across. The sphere lies
    // 2 further in on each side.
    expectRect (fills[0].path.getBounds(), { 1.15f, 2.65f, 20.7f, 20.7f });
    expectRect (fills[1].path.getBounds(), { 3.15f, 4.65f, 16.7f, 16.7f });

    // The disc is lighter at the bottom than at the top.
    const auto* disc = fills[0].gradient();
    ASSERT_NE (disc, nullptr);
    EXPECT_NEAR (disc->point1.y, 2.65f + 20.7f, 1.0e-4f);
    EXPECT_NEAR (disc->point2.y, 2.65f, 1.0e-4f);
    EXPECT_EQ (disc->getColour (0), juce::Colour (0x8ce6e6e6)); // grey 0.9 at alpha 0.55 -> 140
    EXPECT_EQ (disc->getColour (1), juce::Colour (0x8c999999)); // grey 0.6

    // The sphere in the button's colour at that alpha: its body stop at 0.4 is the colour over white.
    const auto* sphere = fills[1].gradient();
    ASSERT_NE (sphere, nullptr);
    EXPECT_EQ (sphere->getColour (1), juce::Colours::white.overlaidWith (titleBarBlue.withAlpha ((juce::uint8) 140)));
    // A stroke lies half outside its path, so an outline of 1.0 adds 0.5 on each side: 16.7 + 1.0
    // = 17.7.
    expectRect (fills[4].path.getBounds(), { 3.15f - 0.5f, 4.65f - 0.5f, 17.7f, 17.7f }); // outline 1.0
}

TEST_F (GlassButtonPainting, WideButtonIsCentredAcross)
{
    // Now the height is the shorter side, so the spare 40 - 26 = 14 is split between left and
    // right and nothing is left over above.
    const auto button = make (juce::DocumentWindow::minimiseButton, 40, 26);
    const auto fills = paint (*button);
    ASSERT_EQ (fills.size(), 6u);

    // d = 26 at x = 7, then 5 % in and 90 % of it.
    expectRect (fills[0].path.getBounds(), { 7.0f + 1.3f, 1.3f, 23.4f, 23.4f });
    expectRect (fills[1].path.getBounds(), { 10.3f, 3.3f, 19.4f, 19.4f });
}

TEST_F (GlassButtonPainting, AlphaFollowsHoverPressAndEnablement)
{
    // Pressing counts only while the pointer is over the button; otherwise the idle value applies.
    // Disabling halves the alpha, and the symbol has 0.6 of it: disabled and hovered gives 0.8 *
    // 0.5 = 0.4 and 0.4 * 0.6 = 0.24.
    const struct Case
    {
        const char* name;
        bool enabled, over, down;
        juce::uint8 alpha, symbolAlpha;
    } cases[] = {
        { "idle", true, false, false, 140, 84 }, // 0.55; 0.55 * 0.6 = 0.33
        { "hovered", true, true, false, 204, 122 }, // 0.8; 0.48
        { "pressed", true, true, true, 255, 153 }, // 1.0; 0.6
        { "pressed, pointer gone", true, false, true, 140, 84 },
        { "disabled", false, false, false, 70, 42 }, // 0.275; 0.165
        { "disabled, hovered", false, true, false, 102, 61 }, // 0.4; 0.24
    };

    const auto button = make (juce::DocumentWindow::closeButton);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button->setEnabled (c.enabled);
        const auto fills = paint (*button, c.over, c.down);
        ASSERT_EQ (fills.size(), 6u);

        EXPECT_EQ (fills[0].gradient()->getColour (0).getAlpha(), c.alpha);
        EXPECT_EQ (fills[0].gradient()->getColour (1).getAlpha(), c.alpha);
        // The body stop is opaque, so the alpha shows in how much white comes through and not in
        // the stop's own alpha.
        EXPECT_EQ (fills[1].gradient()->getColour (1), juce::Colours::white.overlaidWith (titleBarBlue.withAlpha (c.alpha)));
        // The shift puts the alpha in the top byte and leaves black below it. The cast comes first
        // because a uint8 is promoted to int, where 153 << 24 does not fit.
        EXPECT_EQ (fills[5].colour().getARGB(), (juce::uint32) c.symbolAlpha << 24);
    }
}

TEST_F (GlassButtonPainting, SymbolsFitTheMiddleOfTheSphere)
{
    // Sphere at (3.15, 4.65), 16.7 across: the symbol square is 0.3 in and 0.4 of it.
    const juce::Rectangle<float> square { 3.15f + 16.7f * 0.3f, 4.65f + 16.7f * 0.3f, 16.7f * 0.4f, 16.7f * 0.4f };
    // This is (11.5, 13), the middle of the 23 x 26 button.
    const auto centre = square.getCentre();

    {
        SCOPED_TRACE ("close: a cross filling the square");
        const auto symbol = paint (*make (juce::DocumentWindow::closeButton))[5].path;
        expectRect (symbol.getBounds(), square, 0.01f);
        EXPECT_TRUE (symbol.contains (centre));
        EXPECT_TRUE (symbol.contains (square.getX() + square.getWidth() * 0.25f, square.getY() + square.getHeight() * 0.25f));
        // Just below the top edge in the middle lies the notch between the arms, which a filled
        // square would cover.
        EXPECT_FALSE (symbol.contains (centre.x, square.getY() + 0.4f));
    }
    {
        SCOPED_TRACE ("minimise: a bar across the middle, a quarter of its length high");
        const auto symbol = paint (*make (juce::DocumentWindow::minimiseButton))[5].path;
        expectRect (symbol.getBounds(), square.withSizeKeepingCentre (square.getWidth(), square.getWidth() * 0.25f), 0.01f);
    }
    {
        SCOPED_TRACE ("maximise: a plus");
        const auto symbol = paint (*make (juce::DocumentWindow::maximiseButton))[5].path;
        expectRect (symbol.getBounds(), square, 0.01f);
        EXPECT_TRUE (symbol.contains (centre));
        // The top middle is inside here but outside in the cross. Bounds alone would not tell the
        // two symbols apart, since both fill the square.
        EXPECT_TRUE (symbol.contains (centre.x, square.getY() + 0.4f));
        EXPECT_FALSE (symbol.contains (square.getX() + 0.4f, square.getY() + 0.4f));
    }
}

TEST_F (GlassButtonPainting, ToggledMaximiseShowsTwoSquares)
{
    const juce::Rectangle<float> square { 3.15f + 16.7f * 0.3f, 4.65f + 16.7f * 0.3f, 16.7f * 0.4f, 16.7f * 0.4f };

    const auto button = make (juce::DocumentWindow::maximiseButton);
    button->setToggleState (true, juce::dontSendNotification);
    const auto symbol = paint (*button)[5].path;

    // Two 100-unit squares, 45 apart, stroked 30 wide: 175 units across, scaled into the symbol square.
    expectRect (symbol.getBounds(), square, 0.01f);
    const float unit = square.getWidth() / 175.0f;
    // Turns the symbol's own units into pixels. The 30 wide stroke reaches 15 beyond the outlines,
    // so the drawing starts at -15 and its left edge maps to the square's left edge.
    const auto at = [&] (float ux, float uy)
    { return juce::Point<float> (square.getX() + (ux + 15.0f) * unit, square.getY() + (uy + 15.0f) * unit); };
    EXPECT_TRUE (symbol.contains (at (0.0f, 50.0f))); // the rear square's left side
    EXPECT_TRUE (symbol.contains (at (145.0f, 100.0f))); // the front square's right side
    EXPECT_FALSE (symbol.contains (at (72.5f, 72.5f))); // inside the front square
    EXPECT_TRUE (symbol.contains (at (20.0f, 100.0f))); // the rear square's bottom, left of the front one
    EXPECT_FALSE (symbol.contains (at (80.0f, 100.0f))); // where it would run on behind the front square, it stops

    // The close button's two shapes are one and the same.
    const auto close = make (juce::DocumentWindow::closeButton);
    // Kept from before the toggle and compared as a whole path, not just by its bounds.
    const auto normal = paint (*close)[5].path;
    close->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (paint (*close)[5].path == normal);
}
