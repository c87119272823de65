#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pedal's update procedure, as the help window shows it. */
extern const juce::String Zarninstructions;

/** The help window's content: the instructions in a read-only, word-wrapping editor. */
class ZarnHelpWindowContentComp final : public juce::Component
{
public:
    ZarnHelpWindowContentComp();
    ~ZarnHelpWindowContentComp() override;

    void resized() override;

private:
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::TextEditor* instructionsEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarnHelpWindowContentComp)
};
