/*
 * Uploads a generated image through a virtual MIDI port and compares what the far end received
 * with that image, first byte for byte and then message by message for pacing. The image's bytes
 * are split into expected message lengths, which set how many messages the capture waits for and,
 * later, the smallest gap due after each one. Host and guest share one temporary folder: the image
 * goes in through it, and the capture, its log and a ready marker come back. The timing checks
 * rely on the earlier assertions that both programs succeeded and that the message counts agree.
 */
#include "firmware/PedalSysexFormat.h"

#include <juce_core/juce_core.h>

#include "support/GuestTools.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>

/*
    End to end on a real ALSA MIDI stack: the qemu guest from ../shared/tools/alsa-vm
    runs the program itself from the build tree, `firmflow upload --port "VirMIDI 0-0"`,
    with no display, against the guest's virtual port, whose far end (hw:0,0) a capture
    records with the kernel's arrival times.
*/

namespace
{
using Format = PedalSysexFormat;

constexpr auto portName = "VirMIDI 0-0";
constexpr auto portFarEnd = "hw:0,0";

// Under emulation the guest's delivery varies by tens of milliseconds: the pacing itself
// is checked precisely on the recording transport, here only to this margin.
constexpr double vmToleranceMs = 30.0;


/** The command that uploads an image file to a port inside the guest, as a maker's script would. */
juce::String uploadCommand (const juce::String& port, const juce::File& image)
{
    // The single quotes keep a port name with a space, such as the one used here, a single shell
    // argument.
    return juce::String (FIRMFLOW_BINARY).quoted ('\'') + " upload --port " + port.quoted ('\'')
           + " --firmware " + image.getFullPathName().quoted ('\'');
}


// Only differences between two arrival times are used, so it does not matter where the clock
// starts.
struct Arrival
{
    double ms;
    int length;
};

/** midicap's log: "# ..." comments, then "arrival_ms length" per complete message. */
std::vector<Arrival> readCaptureLog (const juce::File& log)
{
    std::vector<Arrival> arrivals;
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;

        // Empty tokens are kept, so exactly one space or tab must separate the fields; a second
        // one would make the length read as 0.
        const auto fields = juce::StringArray::fromTokens (line, " \t", "");
        arrivals.push_back ({ fields[0].getDoubleValue(), fields[1].getIntValue() });
    }

    return arrivals;
}

// Each length includes the end byte: an image of 5 bytes and then 8, both closed by sysexEnd,
// gives {5, 8}. Bytes after the last end byte are not counted.
std::vector<int> messageLengths (const Format::Bytes& image)
{
    std::vector<int> lengths;
    int length = 0;

    for (auto byte : image)
    {
        ++length;

        if (byte == Format::sysexEnd)
        {
            lengths.push_back (length);
            length = 0;
        }
    }

    return lengths;
}

// The division is between integers and rounds down: 100 bytes need 33 + 10 = 43 ms.
double requiredWaitMs (int length)
{
    return (double) (length / 3 + 10);
}
} // namespace

TEST (MidiTransportAlsa, UploadsAShortImageToAVirtualPortMessageByMessageAndPaced)
{
    const auto tools = GuestTools::folder();
    // Missing tools fail the test instead of skipping it.
    const auto missing = GuestTools::missing ({ "build-tools", "run" });

    if (missing.isNotEmpty())
        FAIL() << missing;

    GuestTools::useCacheInHome();

    const auto built = GuestTools::run ({ tools.getChildFile ("build-tools").getFullPathName() }, 120000);
    ASSERT_EQ (built.exitCode, 0) << built.output;
    // The build tool prints its output folder last; trimming first keeps a final newline from
    // yielding an empty last line.
    const auto bin = juce::File (juce::StringArray::fromLines (built.output.trim()).strings.getLast().trim());
    ASSERT_TRUE (bin.getChildFile ("midicap").existsAsFile()) << built.output;

    const TemporaryFolder temporary ("firmflow-alsa");
    ASSERT_TRUE (temporary.exists());
    const auto& out = temporary.getFolder();

    const auto payload = Format::makeStandInPayload (4);
    const auto image = Format::buildImage (payload, Format::placeholderManufacturerId);
    const auto lengths = messageLengths (image);
    const auto imageFile = out.getChildFile ("image.syx");
    ASSERT_TRUE (imageFile.replaceWithData (image.data(), image.size()));

    const auto capture = out.getChildFile ("capture.bin");
    const auto captureLog = out.getChildFile ("capture.log");
    const auto ready = out.getChildFile ("ready");
    const auto path = [] (const juce::File& f)
    { return f.getFullPathName().quoted ('\''); };

    // The upload starts only once the ready file exists, or the first messages could pass
    // unrecorded. It runs in the foreground, so $! still means the capture, and the last test
    // makes the guest's exit code cover both programs.
    const auto command = path (bin.getChildFile ("midicap")) + " -r " + portFarEnd + " -o " + path (capture) + " -l " + path (captureLog)
                         + " -n " + juce::String ((int) lengths.size()) + " -t 60 -R " + path (ready) + " & "
                         + "while [ ! -e " + path (ready) + " ]; do sleep 0.05; done; "
                         + uploadCommand (portName, imageFile) + "; upload=$?; "
                         + "wait $!; capture=$?; echo \"upload $upload, capture $capture\"; "
                         + "[ $upload -eq 0 ] && [ $capture -eq 0 ]";

    const auto vm = GuestTools::run ({ tools.getChildFile ("run").getFullPathName(), "-t", "300", "-w", out.getFullPathName(), "--", command }, 330000);
    ASSERT_EQ (vm.exitCode, 0) << vm.output;
    EXPECT_TRUE (vm.output.contains ("Update completed")) << vm.output;
    EXPECT_TRUE (vm.output.contains ("upload 0, capture 0")) << vm.output;

    juce::MemoryBlock captured;
    ASSERT_TRUE (capture.loadFileAsData (captured)) << vm.output;
    EXPECT_EQ (captured, juce::MemoryBlock (image.data(), image.size())) << "captured " << captured.getSize() << " of " << image.size() << " bytes";

    const auto arrivals = readCaptureLog (captureLog);
    // The loop indexes both lists by the same i, so differing counts must stop the test here.
    ASSERT_EQ (arrivals.size(), lengths.size()) << captureLog.loadFileAsString();

    double requiredTotal = 0.0;
    auto smallestSlack = std::numeric_limits<double>::max();
    auto largestSlack = std::numeric_limits<double>::lowest();

    for (size_t i = 0; i < arrivals.size(); ++i)
    {
        EXPECT_EQ (arrivals[i].length, lengths[i]) << "message " << i + 1;

        if (i == 0)
            continue;

        // The gap is owed to the previous message's length, not this one's. After 100 bytes 43 ms
        // are due: a gap of 20 ms has slack -23 and passes, one of 12 ms has -31 and fails.
        const auto required = requiredWaitMs (lengths[i - 1]);
        const auto slack = arrivals[i].ms - arrivals[i - 1].ms - required;
        requiredTotal += required;
        smallestSlack = std::min (smallestSlack, slack);
        largestSlack = std::max (largestSlack, slack);
        EXPECT_GE (slack, -vmToleranceMs) << "message " << i + 1 << " came too soon after the previous one";
    }

    std::cout << "captured " << captured.getSize() << " bytes in " << arrivals.size() << " messages over "
              << arrivals.back().ms - arrivals.front().ms << " ms (" << requiredTotal << " ms required); "
              << "arrival-gap slack " << smallestSlack << " .. " << largestSlack << " ms\n";
    // The margin is granted once for the whole run, so small shortfalls cannot add up: five gaps
    // each 10 ms short pass singly but fail here at 50 ms.
    EXPECT_GE (arrivals.back().ms - arrivals.front().ms, requiredTotal - vmToleranceMs);
}
