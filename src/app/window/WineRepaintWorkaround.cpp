#include "WineRepaintWorkaround.h"

#if JUCE_WINDOWS
    #ifndef WIN32_LEAN_AND_MEAN
        #define WIN32_LEAN_AND_MEAN
    #endif
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#endif

void WineRepaintWorkaround::startIfRunningUnderWine()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (instance == nullptr && isRunningUnderWine())
        new WineRepaintWorkaround(); // owned by the toolkit's DeletedAtShutdown list
}

bool WineRepaintWorkaround::isRunningUnderWine()
{
#if JUCE_WINDOWS
    if (auto* ntdll = GetModuleHandleW (L"ntdll.dll"))
        return GetProcAddress (ntdll, "wine_get_version") != nullptr;
#endif
    return false;
}

WineRepaintWorkaround::WineRepaintWorkaround()
{
    instance = this;
    startTimerHz (60);
}

WineRepaintWorkaround::~WineRepaintWorkaround()
{
    stopTimer();
    instance = nullptr;
}

void WineRepaintWorkaround::timerCallback()
{
    // Painting may close a window; getPeer gives null for an index past the shortened list.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
