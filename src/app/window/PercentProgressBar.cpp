/*
 * Replaces the toolkit bar's accessibility handler with one whose value interface calls
 * getPercent, so the number and its spoken text come from the same rounding. The value stays in
 * the caller's variable, which both the base bar and this class refer to, so it must outlive the
 * bar.
 */
#include "PercentProgressBar.h"

class PercentProgressBar::PercentValue final : public juce::AccessibilityValueInterface
{
public:
    explicit PercentValue (const PercentProgressBar& barToRead)
        : bar (barToRead)
    {
    }

    bool isReadOnly() const override { return true; }
    double getCurrentValue() const override { return bar.getPercent(); }
    juce::String getCurrentValueAsString() const override { return juce::String (bar.getPercent()) + "%"; }
    void setValue (double) override {}
    void setValueAsString (const juce::String&) override {}
    AccessibleValueRange getRange() const override { return { { 0.0, 100.0 }, 1.0 }; }

private:
    const PercentProgressBar& bar;
};

class PercentProgressBar::Handler final : public juce::AccessibilityHandler
{
public:
    explicit Handler (PercentProgressBar& barToWrap)
        : juce::AccessibilityHandler (barToWrap, juce::AccessibilityRole::progressBar, {}, { std::make_unique<PercentValue> (barToWrap) })
        , bar (barToWrap)
    {
    }

    juce::String getHelp() const override { return bar.getTooltip(); }

private:
    PercentProgressBar& bar;
};

PercentProgressBar::PercentProgressBar (double& valueToShow)
    : juce::ProgressBar (valueToShow)
    , shownValue (valueToShow)
{
}

int PercentProgressBar::getPercent() const noexcept
{
    // Limited before scaling, so that a value outside 0 to 1 stays within the range the handler
    // reports: 0.456 gives 46, -1.0 gives 0 and 1.2 gives 100.
    return juce::roundToInt (juce::jlimit (0.0, 1.0, shownValue) * 100.0);
}

std::unique_ptr<juce::AccessibilityHandler> PercentProgressBar::createAccessibilityHandler()
{
    return std::make_unique<Handler> (*this);
}
