/*
 * Builds alert boxes through the look-and-feel and reads the recorded paint operations to see how
 * they look. The first test searches them for a glass sign in the kind's colour and rejects the
 * toolkit's sign colours and any path that leaves the box. The second compares a box's button with
 * a separately painted one and then relies on paint order, background first and title band second.
 * Both need a display, and both clear the shared context between paintings so that one cannot
 * answer for another.
 */
#include "lookandfeel/GlassAlertPainter.h"

#include "LookAndFeelFixture.h"
#include "lookandfeel/ColourScheme.h"

#include <memory>

TEST_F (LookAndFeel, BoxesShowTheirKindInsideTheBoxWithoutTheToolkitsLargePaleSign)
{
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display: an alert window asks the window system about other windows as it is built";

    // The toolkit's own signs: a pale shape 130 pixels wide that starts outside the box's
    // top-left corner, in these colours.
    const struct
    {
        juce::MessageBoxIconType type;
        juce::uint32 toolkitColour;
    } cases[] = {
        { juce::MessageBoxIconType::WarningIcon, 0x55ff5555u },
        { juce::MessageBoxIconType::InfoIcon, 0x605555ffu },
        { juce::MessageBoxIconType::QuestionIcon, 0x40b69900u },
    };

    const ScopedDefaultLookAndFeel installed (lf);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        context.clear();
        // The caller owns the returned window, so the unique_ptr deletes it at the end of each
        // round.
        std::unique_ptr<juce::AlertWindow> box (lf.createAlertWindow ("The update is running", "Closing now stops it.", "OK", {}, {}, c.type, 1, nullptr));
        box->paintEntireComponent (g, false);

        const auto boxArea = box->getLocalBounds().toFloat();
        // Other paths may be drawn as well, so one match among all the operations is enough.
        bool signDrawn = false;

        for (const auto& op : context.paints())
        {
            EXPECT_NE (op.colour().getARGB(), c.toolkitColour);

            if (op.kind == Kind::fillPath)
            {
                const auto bounds = op.path.getBounds();
                // Applies to each filled path, not just the sign, so nothing may be drawn partly
                // outside the box.
                EXPECT_TRUE (boxArea.contains (bounds)) << bounds.toString().toStdString() << " reaches out of the box " << boxArea.toString().toStdString();

                // The glass ball of the sign (its body's middle stop is its colour), in the
                // column the box keeps left of its text.
                if (bounds.getRight() <= (float) GlassAlertPainter::signColumnWidth + 10.0f && op.gradient() != nullptr
                    && op.gradient()->getNumColours() == 3
                    && op.gradient()->getColour (1).getARGB() == GlassAlertPainter::signColourOf (c.type).getARGB())
                    signDrawn = true;
            }
        }

        EXPECT_TRUE (signDrawn) << "no glass sign in the kind's colour left of the text";
    }
}

TEST_F (LookAndFeel, BoxesHaveTheirButtonsInTheBoxesColourAndTheTitleOnTheTitleBarsBlue)
{
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display";

    const ScopedDefaultLookAndFeel installed (lf);
    std::unique_ptr<juce::AlertWindow> box (lf.createAlertWindow ("The update is running", "Closing now stops it.", "Keep updating", "Stop and close", {},
                                                                  juce::MessageBoxIconType::WarningIcon, 2, nullptr));
    // A box's button is drawn as a lone button of the boxes' colour is.
    juce::TextButton alone ("Keep updating");
    // Painted first as the reference; only its body fill is kept, and the context is then cleared
    // for the box's button.
    alone.setColour (juce::TextButton::buttonColourId, ColourScheme::alertButton);
    alone.setSize (100, 28);
    alone.paintEntireComponent (g, false);
    const auto aloneBody = pathFills (context).front();
    context.clear();

    juce::TextButton* button = nullptr;

    // Keeps the last text button among the children. Which one it is does not matter, because only
    // the body colour is compared and not the text.
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            button = b;

    ASSERT_NE (button, nullptr);
    // The same size as the reference button, so that a difference in the fill cannot come from the
    // dimensions.
    button->setBounds (0, 0, 100, 28);
    button->paintEntireComponent (g, false);
    EXPECT_EQ (lozengeColourOf (pathFills (context).front()).getARGB(), lozengeColourOf (aloneBody).getARGB());
    context.clear();

    box->paintEntireComponent (g, false);
    // A component paints itself before its children, so the first two operations belong to the
    // box, and the button moved above does not disturb them.
    const auto ops = context.paints();
    ASSERT_GE (ops.size(), 2u);
    EXPECT_EQ (ops[0].colour().getARGB(), ColourScheme::alertBackground.getARGB());
    ASSERT_NE (ops[1].gradient(), nullptr) << "the title's band follows the background";
    // The band may be translucent, so alpha is set to full and only the colour is compared.
    EXPECT_EQ (ops[1].gradient()->getColour (0).withAlpha (1.0f).getARGB(), ColourScheme::titleBar.getARGB());
    // The band must start at the top edge and span the full width of the box.
    EXPECT_EQ (ops[1].rect.getY(), 0.0f);
    EXPECT_EQ (ops[1].rect.getWidth(), (float) box->getWidth());
}
