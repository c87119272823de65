#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A text button that tells a screen reader why it cannot be pressed: while it is disabled
    its accessible description is the reason given. Titled by its text, with its tooltip as
    help, as the toolkit's buttons are. Message thread.
*/
class ExplainedTextButton final : public juce::TextButton
{
public:
    ExplainedTextButton (const juce::String& buttonText, const juce::String& toolTip);
    ~ExplainedTextButton() override = default;

    /** Asked whenever a screen reader reads the disabled button. */
    std::function<juce::String()> whyDisabled;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Handler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExplainedTextButton)
};
