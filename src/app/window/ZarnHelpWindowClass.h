#pragma once

#include "HelpWindowbaseClass.h"

/** The pedal's help window, titled "Firmware Update Help". Created hidden. */
class ZarnHelpWindowClass final : public HelpWindowbaseClass
{
public:
    ZarnHelpWindowClass();
    ~ZarnHelpWindowClass() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarnHelpWindowClass)
};
