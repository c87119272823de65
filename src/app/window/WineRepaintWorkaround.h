#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Under wine, flushes every window's pending repaints 60 times a second: wine never reports
    the vertical blank the toolkit's windows wait for (docs/ARCHITECTURE.md, "Notes by class").
    Never created on Windows itself or elsewhere.
*/
class WineRepaintWorkaround final : private juce::Timer
                                  , private juce::DeletedAtShutdown
{
public:
    /** Starts the repaints when the program runs under wine; does nothing otherwise, or when
        they run already. Call on the message thread once the toolkit is up; the object is
        deleted with the toolkit's other shut-down objects. */
    static void startIfRunningUnderWine();

    /** True when the program is a Windows program running under wine: wine's ntdll exports
        wine_get_version, Windows' own does not. False on every other platform. */
    static bool isRunningUnderWine();

    /** True while the repaints run. */
    static bool isActive() noexcept { return instance != nullptr; }

    ~WineRepaintWorkaround() override;

private:
    WineRepaintWorkaround();

    void timerCallback() override;

    static inline WineRepaintWorkaround* instance = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WineRepaintWorkaround)
};
