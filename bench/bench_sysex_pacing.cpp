// Uploads the built-in image in real time (about 83 s) to a transport that notes when each
// message arrives, and prints how closely the stream keeps to its pacing and what it costs.

#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

/** Notes the arrival time and length of each message, and when the transport is enabled again. */
class TimingTransport final : public InterfaceBaseClass
{
public:
    juce::uint32 Rx (void*, unsigned long) override { return 0; }

    juce::int32 Tx (void*, unsigned long numBytes) override
    {
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> guard (lock);
        arrivals.push_back ({ now, (juce::uint32) numBytes });
        return 0;
    }

    bool IsConnected() override { return true; }
    int getHeight() override { return 50; }
    void setOutputDevice (int) override {}
    void setInputDevice (int) override {}
    void resized() override {}

    void enablementChanged() override
    {
        if (isEnabled())
            enabledAt = Clock::now();
    }

    struct Arrival
    {
        Clock::time_point time;
        juce::uint32 length;
    };

    std::mutex lock;
    std::vector<Arrival> arrivals;
    Clock::time_point enabledAt;
};

/** Ends the message loop once the upload has shown its last text. */
struct EndWatcher final : public SourceChangeBroadcaster::Listener
{
    explicit EndWatcher (ProgressClass& p) : progress (p) {}

    void changeListenerCallback (void*) override
    {
        const auto text = progress.getProgressText();

        if (text == BasicSysexProtocolClass::completedText || text == BasicSysexProtocolClass::damagedText)
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    ProgressClass& progress;
};

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    TimingTransport transport;
    ZarnVibratoFirmwareClass firmware;
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&transport, &firmware);
    EndWatcher watcher (*protocol);
    protocol->addChangeListener (&watcher);

    std::printf ("Uploading the built-in image (%lld bytes) in real time...\n", (long long) firmware.getSize());

    const auto cpuBefore = cpuSeconds();
    const auto start = Clock::now();
    protocol->Upload();

    // The program's own loop: it wakes for each posted message instead of polling.
    juce::MessageManager::getInstance()->runDispatchLoop();
    protocol->waitForThreadToExit (5000);

    const auto cpu = cpuSeconds() - cpuBefore;
    const auto total = Ms (transport.enabledAt - start).count();
    protocol.reset();

    const auto& arrivals = transport.arrivals;
    double requiredTotal = 0.0;
    std::vector<double> slack;

    for (size_t i = 0; i < arrivals.size(); ++i)
    {
        const auto required = (double) BasicSysexProtocolClass::pacingMs (arrivals[i].length);
        requiredTotal += required;

        if (i > 0)
            slack.push_back (Ms (arrivals[i].time - arrivals[i - 1].time).count()
                             - (double) BasicSysexProtocolClass::pacingMs (arrivals[i - 1].length));
    }

    if (arrivals.size() != 399 || slack.empty())
    {
        std::printf ("FAILED: %zu messages arrived, 399 expected\n", arrivals.size());
        return 1;
    }

    std::sort (slack.begin(), slack.end());
    const auto percentile = [&] (double p) { return slack[(size_t) std::ceil (p * (double) slack.size()) - 1]; };
    const auto p99 = percentile (0.99);
    const auto ratio = total / requiredTotal;

    const bool ratioOk = ratio <= 1.003;
    const bool slackOk = slack.front() >= -1.0;
    const bool cpuOk = cpu < 0.3;

    std::printf ("messages                   %zu (%zu gaps)\n", arrivals.size(), slack.size());
    std::printf ("total upload time          %.1f ms (Upload to the transport enabled again)\n", total);
    std::printf ("required by the pacing     %.0f ms\n", requiredTotal);
    std::printf ("ratio                      %.5f   goal <= 1.003   %s\n", ratio, ratioOk ? "met" : "MISSED");
    std::printf ("gap slack, smallest        %+.3f ms   goal >= -1.0 ms   %s\n", slack.front(), slackOk ? "met" : "MISSED");
    std::printf ("gap slack, largest         %+.3f ms\n", slack.back());
    std::printf ("gap slack, median          %+.3f ms\n", percentile (0.5));
    std::printf ("gap slack, 99th percentile %+.3f ms\n", p99);
    std::printf ("CPU time during upload     %.3f s   goal < 0.3 s   %s\n", cpu, cpuOk ? "met" : "MISSED");

    return ratioOk && slackOk && cpuOk ? 0 : 1;
}
