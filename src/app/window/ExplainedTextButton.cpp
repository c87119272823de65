/*
 * Builds a screen-reader handler that asks the button for its texts at each query, so a changed
 * label, tooltip or enabled state needs no update here. A press from the screen reader goes
 * through triggerClick, the same path a click takes.
 */
#include "ExplainedTextButton.h"

class ExplainedTextButton::Handler final : public juce::AccessibilityHandler
{
public:
    explicit Handler (ExplainedTextButton& buttonToWrap)
        : juce::AccessibilityHandler (buttonToWrap,
                                      juce::AccessibilityRole::button,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&buttonToWrap]
                                                                              { buttonToWrap.triggerClick(); }))
        , button (buttonToWrap)
    {
    }

    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isNotEmpty() ? title : button.getButtonText();
    }

    juce::String getDescription() const override
    {
        // The reason is given only while the button is disabled and a callback is set; in the
        // other cases the toolkit's description stands.
        if (! button.isEnabled() && button.whyDisabled != nullptr)
            return button.whyDisabled();

        return juce::AccessibilityHandler::getDescription();
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    ExplainedTextButton& button;
};

ExplainedTextButton::ExplainedTextButton (const juce::String& buttonText, const juce::String& toolTip)
    : juce::TextButton (buttonText, toolTip)
{
}

std::unique_ptr<juce::AccessibilityHandler> ExplainedTextButton::createAccessibilityHandler()
{
    return std::make_unique<Handler> (*this);
}
