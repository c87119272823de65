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

    /** Marks the text while it has the keyboard focus. */
    void paintOverChildren (juce::Graphics& g) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;

    static constexpr int focusMarkThickness = 2;

private:
    // Within this window only: the panel's tooltip window serves the whole desktop, and two of
    // them on the desktop would both show every tip (the toolkit asserts on that).
    juce::TooltipWindow tooltipWindow { this, 700 };
    juce::TextEditor* instructionsEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarnHelpWindowContentComp)
};
