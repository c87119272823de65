#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A help window: a document window that only hides itself when it is closed. */
class HelpWindowbaseClass : public juce::DocumentWindow
{
public:
    HelpWindowbaseClass();
    ~HelpWindowbaseClass() override = default;

    /** Hides the window; its owner keeps it and may show it again. */
    void closeButtonPressed() override;

    static constexpr juce::uint32 backgroundArgb = 0xffeff2f3;
    static constexpr juce::uint32 titleBarArgb = 0xff3273a1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpWindowbaseClass)
};
