#include "MidiDeviceCloser.h"

#include <atomic>
#include <thread>

namespace
{
std::atomic<int> pendingCloses { 0 };
} // namespace

void MidiDeviceCloser::closeInBackground (std::function<void()> closeCall)
{
    ++pendingCloses;

    // Detached: nothing waits for a close that the kernel may hold for seconds, not even the
    // program's end, where the system closes what is left by itself.
    std::thread ([call = std::move (closeCall)]
                 {
                     call();
                     --pendingCloses;
                 })
        .detach();
}

bool MidiDeviceCloser::waitUntilClosed (int timeoutMs)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (pendingCloses.load() > 0)
    {
        if ((juce::int32) (juce::Time::getMillisecondCounter() - giveUp) >= 0)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

int MidiDeviceCloser::getNumPending() noexcept
{
    return pendingCloses.load();
}
