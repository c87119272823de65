#include <juce_core/juce_core.h>

#include "firmware/PedalSysexFormat.h"
#include "support/GuestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

/*
    The pedal as it is plugged in: a real USB MIDI device in the qemu guest from
    ../shared/tools/alsa-vm (`run --usb-pedal`), driven by the guest kernel's own USB MIDI
    driver. One guest serves every check, in this order:
    - with the sequencer's bridge given a buffer smaller than one block, a 20-block image while
      another program (the kernel's "Midi Through") is connected to the port: the update goes
      the sequencer's way, with a warning naming it, and the bridge drops what does not fit;
    - the whole built-in image through the port's raw MIDI device, the bridge's buffer still
      that small: every byte arrives and the kernel logs no overrun;
    - with the bridge's usual buffer, the 20-block image shared with "Midi Through", then alone:
      the same bytes the sequencer's way and the raw way, for their pacing side by side;
    - the cable pulled ten seconds into an upload, and the port selector following the pedal
      as it is plugged in and out.
    The guest's shell stamps each of its steps on the wall clock, as the programs do, so that
    the times between them can be judged here.
*/

namespace
{
constexpr auto pedalPort = "Sofrex Vibrato MIDI 1";
constexpr auto otherProgram = "Midi Through";
constexpr auto overrunLine = "seq_midi: MIDI output buffer overrun";
constexpr int shortImageBlocks = 20;

// Under emulation each process start costs a few tenths of a second and deliveries vary by
// tens of milliseconds: the limits below are the behaviour's, with that much room.
constexpr juce::int64 withinMs = 2000;
constexpr juce::int64 emulationMarginMs = 300;
constexpr juce::int64 kernelDrainLimitMs = 10000;


juce::String quoted (const juce::String& text)
{
    return text.quoted ('\'');
}

juce::String quoted (const juce::File& file)
{
    return quoted (file.getFullPathName());
}


class UsbPedalGuest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto tools = GuestTools::folder();

        missingTools = GuestTools::missing ({ "build-tools", "run", "usb-pedal" });

        if (missingTools.isNotEmpty())
            return;

        GuestTools::useCacheInHome();

        const auto built = GuestTools::run ({ tools.getChildFile ("build-tools").getFullPathName() }, 120000);
        guestLog = built.output;

        if (built.exitCode != 0)
            return;

        const auto bin = juce::File (juce::StringArray::fromLines (built.output.trim()).strings.getLast().trim());
        // A name the guest's shell takes as it is.
        out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-usb-pedal-" + juce::Uuid().toString());
        out.createDirectory();

        const auto pedal = quoted (tools.getChildFile ("usb-pedal"));
        const auto capture = quoted (bin.getChildFile ("midicap"));
        const auto program = quoted (juce::String (FIRMFLOW_BINARY));
        const auto watch = quoted (juce::String (FIRMFLOW_PORTWATCH));
        const auto o = out.getFullPathName();

        const auto shortImage = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (shortImageBlocks), PedalSysexFormat::placeholderManufacturerId);
        out.getChildFile ("short.syx").replaceWithData (shortImage.data(), shortImage.size());
        const auto shortFile = quoted (out.getChildFile ("short.syx"));
        const auto bridgeBuffer = juce::String ("/sys/module/snd_seq_midi/parameters/output_buffer_size");

        // One upload of an image, captured at the pedal's end with a line per message, and the
        // kernel's overrun lines counted before and after it.
        const auto upload = [&] (const juce::String& name, const juce::String& image, int messages, int limitSeconds)
        {
            return juce::StringArray {
                "dmesg | grep -c '" + juce::String (overrunLine) + "' >" + o + "/" + name + ".overruns-before",
                capture + " -r $(" + pedal + " capture) -U -o " + o + "/" + name + ".bin -l " + o + "/" + name + ".log -n " + juce::String (messages)
                    + " -i 5000 -t " + juce::String (limitSeconds) + " -R " + o + "/" + name + ".ready 2>" + o + "/" + name + ".capture &",
                "c=$!; waitfor " + o + "/" + name + ".ready",
                program + " upload --port \"$port\"" + (image.isEmpty() ? juce::String() : " --firmware " + image) + " >" + o + "/" + name + ".out 2>" + o + "/"
                    + name + ".err; echo $? >" + o + "/" + name + ".rc",
                "wait $c",
                "dmesg | grep -c '" + juce::String (overrunLine) + "' >" + o + "/" + name + ".overruns-after",
            }.joinIntoString ("\n");
        };
        const auto shortMessages = shortImageBlocks + 2;

        // Every step is stamped with bash's own clock (no process start, which costs tenths of
        // a second here), and the pedal's arrival and departure where the system shows them:
        // its port in the sequencer's client list, watched without starting a process.
        const juce::StringArray script {
            "now() { local t=${EPOCHREALTIME/./}; echo ${t:0:-3}; }",
            "waitfor() { while [ ! -e \"$1\" ]; do sleep 0.05; done; }",
            "mkfifo /dev/shm/tick; exec 9<>/dev/shm/tick",
            "listed() { local l; while IFS= read -r l; do [[ $l == *\"$port\"* ]] && return 0; done </proc/asound/seq/clients; return 1; }",
            "stampwhen() { while :; do if { [ $1 = present ] && listed; } || { [ $1 = gone ] && ! listed; }; then now >$2; return; fi; read -t 0.01 -u 9; done; }",
            "port=" + quoted (juce::String (pedalPort)),
            pedal + " plug >/dev/null || exit 10",
            "client=$(aconnect -o | sed -n \"s/^client \\([0-9]*\\): 'Sofrex Vibrato'.*/\\1/p\" | head -n 1)",

            // The bridge's buffer smaller than a block, opened so by another program's connection.
            "echo 256 >" + bridgeBuffer,
            "aconnect 14:0 $client:0 || exit 11",
            upload ("dropped", shortFile, shortMessages, 60),
            "aconnect -d 14:0 $client:0",

            // The whole image, alone on the port, the bridge's buffer still that small.
            upload ("whole", {}, 399, 200),

            // The usual buffer: the short image shared, then alone.
            "echo 4096 >" + bridgeBuffer,
            "aconnect 14:0 $client:0 || exit 12",
            upload ("shared", shortFile, shortMessages, 60),
            "aconnect -d 14:0 $client:0",
            upload ("alone", shortFile, shortMessages, 60),

            // The cable pulled ten seconds in.
            capture + " -r $(" + pedal + " capture) -U -o " + o + "/pulled.bin -t 60 -R " + o + "/ready2 2>" + o + "/pulled.capture &",
            "c=$!; waitfor " + o + "/ready2",
            program + " upload --port \"$port\" >" + o + "/pulled.out 2>" + o + "/pulled.err &",
            "u=$!; sleep 10",
            "stampwhen gone " + o + "/pulled.gone & s=$!",
            "(while [ ! -s " + o + "/pulled.err ]; do read -t 0.01 -u 9; done; now >" + o + "/pulled.told) & t=$!",
            "now >" + o + "/pulled.unplug; " + pedal + " unplug >/dev/null",
            "wait $u; echo $? >" + o + "/pulled.rc; now >" + o + "/pulled.end",
            "wait $s $t $c",

            // Plugged in after the selector was built, another port coming and going, pulled out.
            watch + " \"$port\" 30 >" + o + "/watch.log 2>" + o + "/watch.err &",
            "w=$!; while ! grep -q ready " + o + "/watch.log 2>/dev/null; do sleep 0.05; done; sleep 1",
            "stampwhen present " + o + "/plug.listed & s=$!",
            "now >" + o + "/plug.start; " + pedal + " plug >/dev/null; wait $s",
            "sleep 3",
            "now >" + o + "/other.start; " + capture + " -P 'Another port' -t 2 >/dev/null 2>&1; now >" + o + "/other.end",
            "sleep 2",
            "stampwhen gone " + o + "/unplug.gone & s=$!",
            "now >" + o + "/unplug.start; " + pedal + " unplug >/dev/null; wait $s",
            "sleep 3; kill $w; wait $w",
            "echo \"$port\" >" + o + "/port; echo guest done",
        };

        const auto vm = GuestTools::run ({ tools.getChildFile ("run").getFullPathName(), "--usb-pedal", "-t", "500", "-w", o, "--", script.joinIntoString ("\n") }, 560000);
        guestLog << vm.output;
        guestRan = vm.exitCode == 0 && vm.output.contains ("guest done");
    }

    static void TearDownTestSuite()
    {
        if (out != juce::File() && juce::SystemStats::getEnvironmentVariable ("FIRMFLOW_KEEP_GUEST_OUTPUT", {}).isEmpty())
            out.deleteRecursively();
    }

    void SetUp() override
    {
        if (missingTools.isNotEmpty())
            FAIL() << missingTools;

        ASSERT_TRUE (guestRan) << guestLog;
    }

    static juce::String text (const juce::String& name) { return out.getChildFile (name).loadFileAsString(); }
    static juce::int64 stamp (const juce::String& name) { return text (name).trim().getLargeIntValue(); }

    static juce::MemoryBlock bytes (const juce::String& name)
    {
        juce::MemoryBlock block;
        out.getChildFile (name).loadFileAsData (block);
        return block;
    }

    static juce::MemoryBlock image()
    {
        juce::MemoryBlock block;
        juce::File (FIRMFLOW_BUILTIN_SYX).loadFileAsData (block);
        return block;
    }

    static juce::MemoryBlock shortImage() { return bytes ("short.syx"); }

    /** The kernel's overrun lines logged during that upload. */
    static int overruns (const juce::String& name)
    {
        return text (name + ".overruns-after").trim().getIntValue() - text (name + ".overruns-before").trim().getIntValue();
    }

    /** midicap's log: the arrival time (ms) and length of each whole message. */
    static std::vector<std::pair<double, int>> arrivals (const juce::String& name)
    {
        std::vector<std::pair<double, int>> lines;

        for (const auto& line : juce::StringArray::fromLines (text (name + ".log")))
        {
            if (line.trim().isEmpty() || line.startsWith ("#"))
                continue;

            const auto fields = juce::StringArray::fromTokens (line, " \t", "");
            lines.emplace_back (fields[0].getDoubleValue(), fields[1].getIntValue());
        }

        return lines;
    }

    /** How a capture's gaps compare with the waits the pacing requires. */
    struct Pacing
    {
        double spanMs = 0.0, requiredMs = 0.0, smallestSlackMs = 1e9, largestSlackMs = -1e9;
    };

    static Pacing pacingOf (const juce::String& name)
    {
        Pacing pacing;
        const auto lines = arrivals (name);

        for (size_t i = 1; i < lines.size(); ++i)
        {
            const auto required = (double) (lines[i - 1].second / 3 + 10);
            const auto slack = lines[i].first - lines[i - 1].first - required;
            pacing.requiredMs += required;
            pacing.smallestSlackMs = std::min (pacing.smallestSlackMs, slack);
            pacing.largestSlackMs = std::max (pacing.largestSlackMs, slack);
        }

        if (lines.size() > 1)
            pacing.spanMs = lines.back().first - lines.front().first;

        return pacing;
    }

    /** The watcher's lines, as (time, what). */
    static std::vector<std::pair<juce::int64, juce::String>> watchLines()
    {
        std::vector<std::pair<juce::int64, juce::String>> lines;

        for (const auto& line : juce::StringArray::fromLines (text ("watch.log")))
            if (line.isNotEmpty())
                lines.emplace_back (line.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue(), line.fromFirstOccurrenceOf (" ", false, false));

        return lines;
    }

    static inline juce::String missingTools, guestLog;
    static inline juce::File out;
    static inline bool guestRan = false;
};
} // namespace

TEST_F (UsbPedalGuest, TheWholeImageReachesThePedalByteForByte)
{
    EXPECT_EQ (text ("port").trim(), pedalPort);
    EXPECT_EQ (text ("whole.rc").trim(), "0") << text ("whole.err");
    EXPECT_TRUE (text ("whole.out").contains ("Update completed")) << text ("whole.out");

    const auto captured = bytes ("whole.bin");
    const auto expected = image();
    EXPECT_EQ (captured.getSize(), expected.getSize());
    EXPECT_TRUE (captured == expected) << "the capture differs from the built-in image";

    int messages = 0;

    for (size_t i = 0; i < captured.getSize(); ++i)
        messages += captured[i] == (char) 0xF0 ? 1 : 0;

    EXPECT_EQ (messages, 399);

    // Written to the raw device, nothing is dropped however small the bridge's buffer is.
    std::cout << "the whole image through the raw device, the bridge's buffer 256 bytes: " << captured.getSize() << " of " << expected.getSize()
              << " bytes, " << overruns ("whole") << " overrun lines in the kernel's log\n";
    EXPECT_EQ (overruns ("whole"), 0) << text ("whole.err");
    EXPECT_EQ (text ("whole.err"), "") << "alone on the port: no warning";
}

TEST_F (UsbPedalGuest, ThroughTheSequencerTheBridgeDropsWhatItsBufferCannotHold)
{
    // The old way, still taken when another program holds the port: the instrument that shows
    // what the raw way prevents.
    const auto captured = bytes ("dropped.bin");
    std::cout << "the 20-block image through the sequencer, the bridge's buffer 256 bytes: " << captured.getSize() << " of " << shortImage().getSize()
              << " bytes arrived, " << overruns ("dropped") << " overrun lines in the kernel's log, exit status " << text ("dropped.rc").trim() << "\n";

    EXPECT_TRUE (text ("dropped.err").contains (otherProgram)) << text ("dropped.err");
    EXPECT_LT (captured.getSize(), shortImage().getSize());
    EXPECT_GT (overruns ("dropped"), 0);
}

TEST_F (UsbPedalGuest, APortAnotherProgramIsConnectedToIsUpdatedTheSequencersWayWithAWarningNamingIt)
{
    EXPECT_EQ (text ("shared.rc").trim(), "0") << text ("shared.err");
    EXPECT_EQ (text ("shared.err"), juce::String ("firmflow upload: warning: Other programs are connected to \"") + pedalPort + "\": " + otherProgram
                                        + ". MIDI they send during the update can corrupt it.\n");
    EXPECT_TRUE (bytes ("shared.bin") == shortImage()) << "captured " << bytes ("shared.bin").getSize() << " of " << shortImage().getSize();
    EXPECT_EQ (overruns ("shared"), 0);

    // Alone again, the raw way.
    EXPECT_EQ (text ("alone.rc").trim(), "0") << text ("alone.err");
    EXPECT_EQ (text ("alone.err"), "");
    EXPECT_TRUE (bytes ("alone.bin") == shortImage()) << "captured " << bytes ("alone.bin").getSize() << " of " << shortImage().getSize();
}

TEST_F (UsbPedalGuest, TheRawWayIsPacedAsTheSequencersWayAndNeverEarly)
{
    // Under emulation a delivery varies by tens of milliseconds; the pacing itself is checked
    // precisely on the recording transport.
    constexpr double toleranceMs = 30.0;
    const auto raw = pacingOf ("alone");
    const auto sequencer = pacingOf ("shared");

    std::cout << "the 20-block image: raw " << raw.spanMs << " ms, sequencer " << sequencer.spanMs << " ms from the first message's arrival to the last ("
              << raw.requiredMs << " ms required), ratio raw/sequencer " << raw.spanMs / sequencer.spanMs << "; gap slack raw "
              << raw.smallestSlackMs << " .. " << raw.largestSlackMs << " ms, sequencer " << sequencer.smallestSlackMs << " .. "
              << sequencer.largestSlackMs << " ms\n";

    ASSERT_EQ (arrivals ("alone").size(), (size_t) shortImageBlocks + 2) << text ("alone.log");
    ASSERT_EQ (arrivals ("shared").size(), (size_t) shortImageBlocks + 2) << text ("shared.log");
    EXPECT_GE (raw.smallestSlackMs, -toleranceMs);
    EXPECT_GE (sequencer.smallestSlackMs, -toleranceMs);
    EXPECT_GE (raw.spanMs, raw.requiredMs - toleranceMs);
}

TEST_F (UsbPedalGuest, ACablePulledMidUploadFailsWithinTwoSecondsAndSaysWhere)
{
    const auto toldMs = stamp ("pulled.told") - stamp ("pulled.gone");
    const auto endedMs = stamp ("pulled.end") - stamp ("pulled.gone");
    std::cout << "cable pulled: the failure was told " << toldMs << " ms and the program had ended " << endedMs
              << " ms after the pedal's port was gone from the system (" << stamp ("pulled.gone") - stamp ("pulled.unplug")
              << " ms after the unplug began)\n"
              << text ("pulled.err");

    EXPECT_EQ (text ("pulled.rc").trim(), "1") << text ("pulled.err");
    EXPECT_LE (toldMs, withinMs + emulationMarginMs);

    // The process's end can wait on the kernel: closing a sequencer connection to a USB MIDI
    // port drains the port's output buffer first, for up to 10 s, when the device vanished with
    // bytes still in it. The words above come before that; the end is bounded by it.
    EXPECT_LE (endedMs, kernelDrainLimitMs + withinMs);
    EXPECT_FALSE (text ("pulled.out").contains ("Update completed")) << text ("pulled.out");

    const auto errors = text ("pulled.err");
    EXPECT_TRUE (errors.contains ("firmflow upload: update failed: the pedal was disconnected after message ")) << errors;
    EXPECT_TRUE (errors.contains (" of 399. The update is incomplete")) << errors;

    // About ten seconds of a 83-second image went out, each byte as in the image.
    const auto captured = bytes ("pulled.bin");
    const auto expected = image();
    ASSERT_GT (captured.getSize(), 0u);
    EXPECT_LT (captured.getSize(), expected.getSize() / 4);
    EXPECT_EQ (std::memcmp (captured.getData(), expected.getData(), captured.getSize()), 0) << "the capture is not a prefix of the image";

    const auto told = errors.fromFirstOccurrenceOf ("after message ", false, false).getIntValue();
    EXPECT_GT (told, 10);
    EXPECT_LT (told, 80);
}

TEST_F (UsbPedalGuest, TheSelectorOffersThePedalWhenPluggedInKeepsItAndDropsItWhenPulled)
{
    const auto lines = watchLines();
    ASSERT_FALSE (lines.empty()) << text ("watch.err");

    juce::int64 listedAt = 0, connectedAt = 0, droppedAt = 0;
    bool otherSeen = false;
    int selectionChangesWhileOtherCameAndWent = 0;

    for (const auto& [time, what] : lines)
    {
        if (listedAt == 0 && what.startsWith ("ports") && what.contains (pedalPort))
            listedAt = time;

        if (connectedAt == 0 && what == juce::String ("selected ") + pedalPort + " connected")
            connectedAt = time;

        if (connectedAt != 0 && droppedAt == 0 && what == "selected (Disconnected) disconnected")
            droppedAt = time;

        if (what.startsWith ("ports") && what.contains ("Another port"))
            otherSeen = true;

        if (what.startsWith ("selected") && time > stamp ("other.start") && time < stamp ("unplug.start"))
            ++selectionChangesWhileOtherCameAndWent;
    }

    // From when the system lists the port, and from when it has gone from the system's list.
    const auto listedMs = listedAt - stamp ("plug.listed");
    const auto droppedMs = droppedAt - stamp ("unplug.gone");
    std::cout << "plugged in: offered " << listedMs << " ms after the system listed the port (which took "
              << stamp ("plug.listed") - stamp ("plug.start") << " ms from the plug); pulled out: \"(Disconnected)\" "
              << droppedMs << " ms after the port was gone (" << stamp ("unplug.gone") - stamp ("unplug.start") << " ms from the unplug)\n"
              << text ("watch.log");

    ASSERT_NE (listedAt, 0) << text ("watch.log");
    EXPECT_LE (listedMs, withinMs + emulationMarginMs);
    EXPECT_NE (connectedAt, 0) << text ("watch.log");

    // The other port came and went while the pedal stayed chosen and open.
    EXPECT_TRUE (otherSeen) << text ("watch.log");
    EXPECT_EQ (selectionChangesWhileOtherCameAndWent, 0) << text ("watch.log");

    ASSERT_NE (droppedAt, 0) << text ("watch.log");
    EXPECT_LE (droppedMs, withinMs + emulationMarginMs);
}
