#pragma once

// What the pacing benchmarks share: the image they upload, the clocks they read, how they
// judge the gaps between messages and how they end.

#include "firmware/SysexImageWalk.h"
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace PacingBench
{
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int exitGoalMissed = 1;
constexpr int exitError = 2; // a figure missing or impossible: nothing is judged

constexpr double ratioGoal = 1.002;
constexpr double slackGoalMs = 0.0; // never early

/** The image a benchmark uploads, found to be a run of whole messages. */
struct Image
{
    std::unique_ptr<FirmwareBaseClass> firmware;
    juce::String name;
    size_t messages = 0;
    double requiredMs = 0.0; // the pauses after all messages, the last one's included
};

/** The built-in image (path empty) or a .syx file; nullopt, after saying why on the error output, when it cannot be sent. */
inline std::optional<Image> loadImage (const juce::String& path)
{
    Image image;
    image.name = "the built-in image";

    if (path.isEmpty())
    {
        image.firmware = std::make_unique<ZarnVibratoFirmwareClass>();
    }
    else
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        juce::MemoryBlock data;

        if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.getSize() == 0)
        {
            std::fprintf (stderr, "ERROR: cannot read the image %s\n", file.getFullPathName().toRawUTF8());
            return std::nullopt;
        }

        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        image.firmware = std::make_unique<BytesFirmware> (std::vector<juce::uint8> (bytes, bytes + data.getSize()));
        image.name = file.getFileName();
    }

    const SysexImageWalk walk (image.firmware->getCodePtr(), (size_t) image.firmware->getSize());

    if (! walk.isWhole())
    {
        std::fprintf (stderr, "ERROR: %s is not a run of whole messages: %s\n", image.name.toRawUTF8(), walk.describeProblem().toRawUTF8());
        return std::nullopt;
    }

    image.messages = walk.getMessages().size();

    for (const auto& m : walk.getMessages())
        image.requiredMs += (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) m.length);

    return image;
}

/** A message as it reached the transport or device. */
struct Arrival
{
    Clock::time_point time;
    juce::uint32 length;
};

/** Each gap between two arrivals less the pause its first message requires, in ms, smallest first. */
inline std::vector<double> gapSlacks (const std::vector<Arrival>& arrivals)
{
    std::vector<double> slack;

    for (size_t i = 1; i < arrivals.size(); ++i)
        slack.push_back (Ms (arrivals[i].time - arrivals[i - 1].time).count()
                         - (double) BasicSysexProtocolClass::pacingMs (arrivals[i - 1].length));

    std::sort (slack.begin(), slack.end());
    return slack;
}

/** A processor-time clock's reading, in seconds. */
inline double readClock (clockid_t clock)
{
    timespec ts {};
    clock_gettime (clock, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec / 1e9;
}

/** The processor time of every thread of the process so far. */
inline double processCpuSeconds()
{
    return readClock (CLOCK_PROCESS_CPUTIME_ID);
}

inline const char* verdict (bool ok)
{
    return ok ? "met" : "MISSED";
}
} // namespace PacingBench
