// Uploads an image in real time (the built-in one: about 83 s) to a transport that notes when
// each message arrives, and prints how closely the stream keeps to its pacing and what it costs.
//
//   bench_sysex_pacing [--load N] [--image FILE]
//
// --load N runs N busy threads at normal priority beside the upload, as a build or a browser
// would on the user's computer. A figure that is missing or cannot be true is an error (exit
// status 2), never a goal met; a goal missed gives exit status 1.

#include "PacingBench.h"
#include "protocol/PacingPriority.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace PacingBench;

constexpr int maxLoadThreads = 64;
constexpr double cpuGoalSeconds = 0.3;

/**
    Notes the arrival time and length of each message, and the moment the transport is
    enabled again: the upload thread's last act, so the true end of the upload.
*/
class TimingTransport final : public InterfaceBaseClass
{
public:
    explicit TimingTransport (size_t expectedMessages) { arrivals.reserve (expectedMessages); }

    juce::uint32 Rx (void*, unsigned long) override { return 0; }

    // Upload thread. Reserved beforehand, so taking a message never allocates.
    juce::int32 Tx (void*, unsigned long numBytes) override
    {
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> guard (lock);
        arrivals.push_back ({ now, (juce::uint32) numBytes });
        return txHandedOver;
    }

    bool IsConnected() override { return true; }
    int getHeight() override { return 50; }
    void setOutputDevice (int) override {}
    void setInputDevice (int) override {}
    void resized() override {}

    // The upload thread, under the message-manager lock.
    void enablementChanged() override
    {
        if (! isEnabled())
            return;

        {
            const std::lock_guard<std::mutex> guard (lock);
            enabledAt = Clock::now();
        }

        if (onEnabled != nullptr)
            onEnabled();
    }

    std::vector<Arrival> takeArrivals()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return arrivals;
    }

    std::optional<Clock::time_point> getEnabledAt()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return enabledAt;
    }

    std::function<void()> onEnabled; // set before the upload starts

private:
    std::mutex lock; // guards arrivals and enabledAt
    std::vector<Arrival> arrivals;
    std::optional<Clock::time_point> enabledAt;
};

/** N threads that keep a core each busy, at the process's own (normal) priority. */
class BusyLoad final
{
public:
    explicit BusyLoad (int numThreads)
    {
        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back ([this]
                                  {
                                      volatile std::uint64_t sink = 0;

                                      while (! stop.load (std::memory_order_relaxed))
                                          sink = sink + 1; });
    }

    ~BusyLoad()
    {
        stop = true;

        for (auto& t : threads)
            t.join();
    }

    /** The processor time the busy threads have used so far; any thread. */
    double cpuSeconds()
    {
        double total = 0.0;

        for (auto& t : threads)
        {
            clockid_t clock {};

            if (pthread_getcpuclockid (t.native_handle(), &clock) == 0)
                total += readClock (clock);
        }

        return total;
    }

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

/**
    Beside the upload, a thread raised the way the upload thread is does what it does between
    two messages, every 200 ms: waits (on its event until 2 ms before the deadline, then in
    short sleeps) and then takes the message-manager lock. It notes how late it woke and how
    long the lock took: the two parts a late gap is made of, told apart. Its own processor
    time is not the upload's; the message thread's share of each lock it takes is, a little.
*/
class WakeUpProbe final : private juce::Thread
{
public:
    static constexpr int probeIntervalMs = 200;

    WakeUpProbe()
        : juce::Thread ("wake-up probe")
    {
        startThread();
    }

    ~WakeUpProbe() override { stopThread (5000); }

    /** The processor time the probe has used so far, which is not the upload's; any thread. */
    double cpuSeconds()
    {
        clockid_t clock {};
        const auto thread = (pthread_t) getThreadId();
        return thread != pthread_t {} && pthread_getcpuclockid (thread, &clock) == 0 ? readClock (clock) : 0.0;
    }

    struct Figures
    {
        std::vector<double> wakeUp; // ms after the deadline
        std::vector<double> lockWait; // ms until the lock was gained
    };

    /** Message thread: the loop must still run, as the probe may be waiting for the lock. */
    Figures takeFigures()
    {
        signalThreadShouldExit();
        notify();

        while (isThreadRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return figures;
    }

private:
    void run() override
    {
        const PacingPriority raised (0);
        figures.wakeUp.reserve (4000);
        figures.lockWait.reserve (4000);

        while (! threadShouldExit())
        {
            const auto deadline = Clock::now() + std::chrono::milliseconds (probeIntervalMs);
            wait (probeIntervalMs - 2);

            while (Clock::now() < deadline && ! threadShouldExit())
                std::this_thread::sleep_for (std::min<Clock::duration> (deadline - Clock::now(), std::chrono::milliseconds (2)));

            const auto woke = Clock::now();
            const juce::MessageManagerLock mml (this);

            if (! mml.lockWasGained())
                return;

            figures.wakeUp.push_back (Ms (woke - deadline).count());
            figures.lockWait.push_back (Ms (Clock::now() - woke).count());
        }
    }

    Figures figures; // the probe's thread; read once it has ended
};

/** The value below which that share of the values lies; 0 for none. */
double percentileOf (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    return values[(size_t) std::ceil (p * (double) values.size()) - 1];
}

/** Ends the message loop at a deadline, should the upload never finish; sleeps until then. */
class Watchdog final
{
public:
    explicit Watchdog (std::chrono::milliseconds limit)
        : thread ([this, limit]
                  {
                      std::unique_lock<std::mutex> guard (lock);

                      if (! changed.wait_for (guard, limit, [this] { return cancelled; }))
                      {
                          fired = true;
                          juce::MessageManager::getInstance()->stopDispatchLoop();
                      } })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            cancelled = true;
        }
        changed.notify_all();
        thread.join();
    }

    bool hasFired()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return fired;
    }

private:
    std::mutex lock; // guards cancelled and fired
    std::condition_variable changed;
    bool cancelled = false;
    bool fired = false;
    std::thread thread;
};

struct Options
{
    int load = 0;
    juce::String imagePath; // empty: the built-in image
};

std::optional<Options> parse (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--load" && i + 1 < argc && juce::String (argv[i + 1]).containsOnly ("0123456789")
            && juce::String (argv[i + 1]).isNotEmpty())
        {
            options.load = juce::String (argv[++i]).getIntValue();

            if (options.load > maxLoadThreads)
                return std::nullopt;
        }
        else if (arg == "--image" && i + 1 < argc)
        {
            options.imagePath = argv[++i];
        }
        else
        {
            return std::nullopt;
        }
    }

    return options;
}

struct Figures
{
    size_t messages = 0;
    double totalMs = 0.0;
    double requiredMs = 0.0;
    double ratio = 0.0;
    std::vector<double> slack; // sorted, ms
    double cpuSeconds = 0.0;

    double percentile (double p) const { return slack[(size_t) std::ceil (p * (double) slack.size()) - 1]; }
};
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);

    if (! options)
    {
        std::fprintf (stderr, "usage: bench_sysex_pacing [--load N] [--image FILE]   (N from 0 to %d)\n", maxLoadThreads);
        return exitError;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    const auto image = loadImage (options->imagePath);

    if (! image)
        return exitError;

    const auto& firmware = image->firmware;
    const auto& imageName = image->name;
    const auto expectedMessages = image->messages;
    const auto requiredMs = image->requiredMs;

    TimingTransport transport (expectedMessages);
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&transport, firmware.get());

    // The loop runs until the upload thread has finished: stopped any earlier, the thread's
    // last act (enabling the transport under the message-manager lock) could never happen.
    bool threadFinished = false;
    transport.onEnabled = [&]
    {
        juce::MessageManager::callAsync ([&]
                                         {
                                             threadFinished = protocol->waitForThreadToExit (5000);
                                             juce::MessageManager::getInstance()->stopDispatchLoop(); });
    };

    std::printf ("Uploading %s (%lld bytes, %zu messages) in real time, %d busy thread%s beside it...\n",
                 imageName.toRawUTF8(),
                 (long long) firmware->getSize(),
                 expectedMessages,
                 options->load,
                 options->load == 1 ? "" : "s");
    std::fflush (stdout);

    BusyLoad load (options->load);
    WakeUpProbe probe;
    std::optional<Clock::time_point> enabledAt;
    Clock::time_point start;
    double cpu = 0.0;
    bool timedOut = false;
    juce::String lastText;
    UploadOutcome lastOutcome;

    {
        // Well beyond any upload that keeps anywhere near its pacing.
        Watchdog watchdog (std::chrono::milliseconds ((juce::int64) (requiredMs * 1.5) + 30000));

        const auto cpuBefore = processCpuSeconds() - load.cpuSeconds() - probe.cpuSeconds();
        start = Clock::now();
        protocol->Upload();

        // The program's own loop: it wakes for each posted message instead of polling.
        juce::MessageManager::getInstance()->runDispatchLoop();

        // Whatever ended the loop, the thread is told to stop and, if still running, stopped here.
        protocol->stopThread (5000);
        cpu = processCpuSeconds() - load.cpuSeconds() - probe.cpuSeconds() - cpuBefore;
        enabledAt = transport.getEnabledAt();
        timedOut = watchdog.hasFired();
        lastText = protocol->getProgressText();
        lastOutcome = protocol->getOutcome();
    }

    const auto pacingRealtime = protocol->pacingThreadIsRealtime (0);
    protocol.reset();
    const auto arrivals = transport.takeArrivals();
    const auto probeFigures = probe.takeFigures();

    // Anything missing or impossible is reported as an error before a single goal is judged.
    juce::StringArray errors;

    if (timedOut)
        errors.add ("the upload did not finish in time");

    if (! threadFinished)
        errors.add ("the upload thread did not finish after enabling the transport");

    if (lastOutcome.kind != UploadOutcome::Kind::completed)
        errors.add ("the upload ended with \"" + lastText + "\"");

    if (arrivals.size() != expectedMessages)
        errors.add (juce::String ((int) arrivals.size()) + " messages arrived, " + juce::String ((int) expectedMessages) + " expected");

    if (! enabledAt)
        errors.add ("the end of the upload (the transport enabled again) was never seen");

    Figures f;
    f.messages = arrivals.size();
    f.requiredMs = requiredMs;
    f.cpuSeconds = cpu;

    if (enabledAt)
    {
        f.totalMs = Ms (*enabledAt - start).count();

        if (! arrivals.empty() && (arrivals.front().time < start || arrivals.back().time > *enabledAt))
            errors.add ("messages arrived outside the upload's time span");
    }

    f.slack = gapSlacks (arrivals);
    f.ratio = f.requiredMs > 0.0 ? f.totalMs / f.requiredMs : 0.0;

    const auto cores = (double) std::max (1u, std::thread::hardware_concurrency());

    if (errors.isEmpty())
    {
        if (! std::isfinite (f.totalMs) || f.totalMs <= 0.0)
            errors.add ("total upload time " + juce::String (f.totalMs, 1) + " ms is not a duration");

        // Every message, the last included, is followed by its pause before the upload ends.
        if (f.ratio < 1.0)
            errors.add ("the upload took " + juce::String (f.totalMs, 1) + " ms, less than the "
                        + juce::String (f.requiredMs, 0) + " ms its pauses alone require");

        if (! std::isfinite (f.cpuSeconds) || f.cpuSeconds < 0.0 || f.cpuSeconds * 1000.0 > f.totalMs * cores + 1000.0)
            errors.add ("CPU time " + juce::String (f.cpuSeconds, 3) + " s cannot be");

        if (f.slack.empty() && expectedMessages > 1)
            errors.add ("no gaps were measured");
    }

    if (! errors.isEmpty())
    {
        for (const auto& e : errors)
            std::printf ("ERROR: %s\n", e.toRawUTF8());

        std::printf ("nothing is judged: %zu messages, total %.1f ms, CPU %.3f s as measured\n", f.messages, f.totalMs, f.cpuSeconds);
        return exitError;
    }

    const bool ratioOk = f.ratio <= ratioGoal;
    const bool slackOk = f.slack.empty() || f.slack.front() >= slackGoalMs;
    const bool cpuOk = f.cpuSeconds < cpuGoalSeconds;

    std::printf ("messages                   %zu (%zu gaps)\n", f.messages, f.slack.size());
    std::printf ("busy threads beside it     %d\n", options->load);
    std::printf ("total upload time          %.1f ms (Upload to the transport enabled again)\n", f.totalMs);
    std::printf ("required by the pacing     %.0f ms\n", f.requiredMs);
    std::printf ("ratio                      %.5f   goal <= %.3f   %s\n", f.ratio, ratioGoal, verdict (ratioOk));

    if (! f.slack.empty())
    {
        std::printf ("gap slack, smallest        %+.3f ms   goal >= %.1f ms   %s\n", f.slack.front(), slackGoalMs, verdict (slackOk));
        std::printf ("gap slack, median          %+.3f ms\n", f.percentile (0.5));
        std::printf ("gap slack, 99th percentile %+.3f ms\n", f.percentile (0.99));
        std::printf ("gap slack, largest         %+.3f ms\n", f.slack.back());
    }

    std::printf ("CPU time during upload     %.3f s   goal < %.1f s   %s   (busy threads and the probe not counted)\n", f.cpuSeconds, cpuGoalSeconds, verdict (cpuOk));

    // Where lateness comes from: the probe, at the upload thread's priority, wakes as it does
    // and then takes the lock it takes (twice per message, once to disable the transport and
    // at every hundredth for the broadcast).
    std::printf ("pacing thread              %s%s\n", PacingPriority::describe (pacingRealtime), pacingRealtime ? " (the message thread raised with it)" : "");
    std::printf ("lateness, ms                 median    99th   largest\n");
    std::printf ("  wake-up after the pause  %7.3f %7.3f %9.3f   (%zu probe waits)\n",
                 percentileOf (probeFigures.wakeUp, 0.5), percentileOf (probeFigures.wakeUp, 0.99), percentileOf (probeFigures.wakeUp, 1.0), probeFigures.wakeUp.size());
    std::printf ("  message-manager lock     %7.3f %7.3f %9.3f\n",
                 percentileOf (probeFigures.lockWait, 0.5), percentileOf (probeFigures.lockWait, 0.99), percentileOf (probeFigures.lockWait, 1.0));

    return ratioOk && slackOk && cpuOk ? 0 : exitGoalMissed;
}
