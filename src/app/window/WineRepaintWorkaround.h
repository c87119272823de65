#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Repaints the program's windows under wine.

    The toolkit's Windows windows collect repaint requests and hand them to the system on
    each vertical blank of the monitor, which they wait for through DXGI. Wine (8.0) never
    reports a vertical blank, so under wine a window draws its first frame and then nothing
    more: no progress, no button colours, no status text. Under wine this object flushes
    every window's pending repaints 60 times a second instead. On Windows itself, and on
    every other platform, it is never created.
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
