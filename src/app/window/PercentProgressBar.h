#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The toolkit's progress bar, read to a screen reader as a percentage ("46%" of 0 to 100)
    under its own title; the toolkit's bar gives the bare fraction ("0.46") and no name.
    Message thread, as the bar's own timer.
*/
class PercentProgressBar final : public juce::ProgressBar
{
public:
    /** Shows the value as the toolkit's bar does; it is read on the message thread. */
    explicit PercentProgressBar (double& valueToShow);
    ~PercentProgressBar() override = default;

    /** The value as a whole percentage, as the bar's own text rounds it. */
    int getPercent() const noexcept;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Handler;
    class PercentValue;

    const double& shownValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PercentProgressBar)
};
