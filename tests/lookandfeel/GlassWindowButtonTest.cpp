#include "lookandfeel/GlassWindowButton.h"

#include "LookAndFeelFixture.h"
#include "support/GeometryExpectations.h"

#include <memory>

namespace
{
/** The look-and-feel's title-bar colour (ColourScheme::titleBar), which the buttons take up. */
const juce::Colour titleBarBlue { 0xff3273a1 };
} // namespace

//==============================================================================
// GlassWindowButton

class GlassButtonPainting : public LookAndFeel
{
protected:
    std::unique_ptr<GlassWindowButton> make (int type, int w = 23, int h = 26)
    {
        std::unique_ptr<GlassWindowButton> button (dynamic_cast<GlassWindowButton*> (lf.createDocumentWindowButton (type)));
        button->setSize (w, h);
        return button;
    }

    /** Backing disc, the four sphere layers, the symbol. */
    std::vector<Operation> paint (GlassWindowButton& button, bool over = false, bool down = false)
    {
        context.clear();
        button.paintButton (g, over, down);
        const auto fills = context.ofKind (Kind::fillPath);
        EXPECT_EQ (fills.size(), 6u);
        return fills;
    }
};

TEST_F (GlassButtonPainting, DiscAndSphereFitTheButtonSquare)
{
    const auto button = make (juce::DocumentWindow::closeButton);
    const auto fills = paint (*button);
    ASSERT_EQ (fills.size(), 6u);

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
    expectRect (fills[4].path.getBounds(), { 3.15f - 0.5f, 4.65f - 0.5f, 17.7f, 17.7f }); // outline 1.0
}

TEST_F (GlassButtonPainting, WideButtonIsCentredAcross)
{
    const auto button = make (juce::DocumentWindow::minimiseButton, 40, 26);
    const auto fills = paint (*button);
    ASSERT_EQ (fills.size(), 6u);

    // d = 26 at x = 7, then 5 % in and 90 % of it.
    expectRect (fills[0].path.getBounds(), { 7.0f + 1.3f, 1.3f, 23.4f, 23.4f });
    expectRect (fills[1].path.getBounds(), { 10.3f, 3.3f, 19.4f, 19.4f });
}

TEST_F (GlassButtonPainting, AlphaFollowsHoverPressAndEnablement)
{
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
        EXPECT_EQ (fills[1].gradient()->getColour (1), juce::Colours::white.overlaidWith (titleBarBlue.withAlpha (c.alpha)));
        EXPECT_EQ (fills[5].colour().getARGB(), (juce::uint32) c.symbolAlpha << 24);
    }
}

TEST_F (GlassButtonPainting, SymbolsFitTheMiddleOfTheSphere)
{
    // Sphere at (3.15, 4.65), 16.7 across: the symbol square is 0.3 in and 0.4 of it.
    const juce::Rectangle<float> square { 3.15f + 16.7f * 0.3f, 4.65f + 16.7f * 0.3f, 16.7f * 0.4f, 16.7f * 0.4f };
    const auto centre = square.getCentre();

    {
        SCOPED_TRACE ("close: a cross filling the square");
        const auto symbol = paint (*make (juce::DocumentWindow::closeButton))[5].path;
        expectRect (symbol.getBounds(), square, 0.01f);
        EXPECT_TRUE (symbol.contains (centre));
        EXPECT_TRUE (symbol.contains (square.getX() + square.getWidth() * 0.25f, square.getY() + square.getHeight() * 0.25f));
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
    const auto at = [&] (float ux, float uy)
    { return juce::Point<float> (square.getX() + (ux + 15.0f) * unit, square.getY() + (uy + 15.0f) * unit); };
    EXPECT_TRUE (symbol.contains (at (0.0f, 50.0f))); // the rear square's left side
    EXPECT_TRUE (symbol.contains (at (145.0f, 100.0f))); // the front square's right side
    EXPECT_FALSE (symbol.contains (at (72.5f, 72.5f))); // inside the front square
    EXPECT_TRUE (symbol.contains (at (20.0f, 100.0f))); // the rear square's bottom, left of the front one
    EXPECT_FALSE (symbol.contains (at (80.0f, 100.0f))); // where it would run on behind the front square, it stops

    // The close button's two shapes are one and the same.
    const auto close = make (juce::DocumentWindow::closeButton);
    const auto normal = paint (*close)[5].path;
    close->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (paint (*close)[5].path == normal);
}
