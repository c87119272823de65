#pragma once

#include "support/ScreenColour.h"
#include "support/WaitFor.h"

#include <juce_core/juce_core.h>

#include <functional>

/**
    What a test does to another program's windows on the test's display, through xdotool, and
    how it sees that a click took effect before it goes on: a window found as soon as it is
    mapped may not take its first click yet, and a loaded machine may take a while to react.
*/
namespace DesktopActions
{
inline juce::String xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

/** The display the test's windows are on, for a failure message. */
inline juce::String displayName()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(no DISPLAY set)");
}

/**
    The first window whose name matches the pattern, or empty: for a program's main window,
    which the search lists before the small ones the toolkit keeps beside it under its name.
*/
inline juce::String findWindow (const juce::String& pattern)
{
    return xdotool ({ "search", "--name", pattern }).trim().upToFirstOccurrenceOf ("\n", false, false);
}

/** The first mapped window whose name matches the pattern, or empty: for a box or a menu. */
inline juce::String findShownWindow (const juce::String& pattern)
{
    return xdotool ({ "search", "--onlyvisible", "--name", pattern }).trim().upToFirstOccurrenceOf ("\n", false, false);
}

/** The toolkit's pop-up menus (the port selector's list) are windows of that name. */
inline bool menuIsShown()
{
    return findShownWindow ("^menu$").isNotEmpty();
}

/** A click of the first button at that point of the screen. */
inline void press (int x, int y)
{
    xdotool ({ "mousemove", juce::String (x), juce::String (y), "click", "1" });
}

/** Presses there until the effect shows, waiting up to effectMs after each press; true once it showed. */
inline bool pressUntil (int x, int y, const std::function<bool()>& effect, int effectMs = 3000, int presses = 3)
{
    for (int i = 0; i < presses; ++i)
    {
        press (x, y);

        if (waitFor (effect, effectMs))
            return true;
    }

    return false;
}

/** Whether the program's update button at that point shows green (a port is chosen) rather than red. */
inline bool looksGreen (int x, int y)
{
    const auto colour = screenColourAt (x, y);
    return colour.getGreen() > colour.getRed() + 32;
}
} // namespace DesktopActions
