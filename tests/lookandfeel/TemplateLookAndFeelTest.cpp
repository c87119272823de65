/*
 * Attaches the fixture's look-and-feel to real widgets, then reads the recorded drawing of a
 * button and the image effects of a slider and a scroll bar.
 */
#include "lookandfeel/TemplateLookAndFeel.h"

#include "LookAndFeelFixture.h"

TEST_F (LookAndFeel, TextButtonPaintsThroughTheLookAndFeel)
{
    juce::TextButton button ("update");
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 94, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    button.paintEntireComponent (g, false);

    const auto fills = pathFills (context);
    ASSERT_FALSE (fills.empty());
    // The first path filled is the lozenge's body, so later fills cannot satisfy this.
    EXPECT_EQ (lozengeColourOf (fills.front()), juce::Colours::red.withMultipliedSaturation (0.9f));
    EXPECT_FALSE (context.ofKind (Kind::drawGlyph).empty()); // the toolkit's text on top

    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, ScrollBarsAndSlidersGetNoImageEffect)
{
    juce::Slider slider;
    EXPECT_EQ (lf.getScrollbarEffect(), nullptr);
    EXPECT_EQ (lf.getSliderEffect (slider), nullptr);

    juce::ScrollBar bar (true);
    // The bar asks its look-and-feel for the effect on this change, without being painted.
    bar.setLookAndFeel (&lf);
    EXPECT_EQ (bar.getComponentEffect(), nullptr);
    bar.setLookAndFeel (nullptr);
}
