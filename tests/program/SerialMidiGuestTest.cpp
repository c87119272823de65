#include <juce_core/juce_core.h>

#include "firmware/PedalSysexFormat.h"
#include "support/GuestTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

/*
    A hardware MIDI port whose far end stops taking data: the qemu guest's serial MIDI port
    ("Serial MIDI 1", `run --serial-midi`), whose far end is `serialcap` here on the host. It
    reads at full speed, stops for 3 s early in a 20-block image, and stops for good a little
    into the built-in image after it. One guest serves both: the short stall ends byte-exact;
    the stall for good ends as the "stopped taking data" failure once the device has taken no
    byte for 5 s (the port's driver holds 32 KiB of its own first, so that comes only after
    about 37 KB more). The guest stamps each change of the port's raw device in /proc (bytes
    the driver took from it, room left in it): the last change before the failure is the last
    byte the upload could write; and it stamps when the failure was told.
*/

namespace
{
constexpr auto serialPort = "Serial MIDI 1";
constexpr int shortImageBlocks = 20;
constexpr int shortStallAfterBytes = 5000;
constexpr int shortStallSeconds = 3;
constexpr int stallForGoodAfterBytes = 1000; // into the built-in image

juce::String quoted (const juce::String& text)
{
    return text.quoted ('\'');
}

class SerialMidiGuest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto tools = GuestTools::folder();

        missingTools = GuestTools::missing ({ "build-tools", "run", "serialcap.c" });

        if (missingTools.isNotEmpty())
            return;

        GuestTools::useCacheInHome();
        const auto built = GuestTools::run ({ tools.getChildFile ("build-tools").getFullPathName() }, 120000);
        guestLog = built.output;

        if (built.exitCode != 0)
            return;

        const auto bin = juce::File (juce::StringArray::fromLines (built.output.trim()).strings.getLast().trim());
        out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-serial-midi-" + juce::Uuid().toString());
        out.createDirectory();
        const auto o = out.getFullPathName();

        const auto shortImage = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (shortImageBlocks), PedalSysexFormat::placeholderManufacturerId);
        out.getChildFile ("short.syx").replaceWithData (shortImage.data(), shortImage.size());

        // The device end listens first: qemu connects to it as it starts.
        juce::ChildProcess farEnd;
        const auto socket = out.getChildFile ("midi.sock").getFullPathName();
        const auto stallForGood = (int) shortImage.size() + stallForGoodAfterBytes;

        if (! farEnd.start ({ bin.getChildFile ("serialcap").getFullPathName(), "-u", socket, "-o", o + "/far.bin", "-l", o + "/far.log",
                              "-S", juce::String (shortStallAfterBytes) + ":" + juce::String (shortStallSeconds), "-S", juce::String (stallForGood) + ":900",
                              "-R", o + "/far.ready", "-t", "900", "-q" }))
        {
            guestLog << "could not start serialcap";
            return;
        }

        for (int i = 0; i < 200 && ! out.getChildFile ("far.ready").exists(); ++i)
            juce::Thread::sleep (50);

        const auto program = quoted (juce::String (FIRMFLOW_BINARY));

        // Stamps on bash's own clock; the port's "Tx bytes" read without starting a process.
        const juce::StringArray script {
            "now() { local t=${EPOCHREALTIME/./}; echo ${t:0:-3}; }",
            "mkfifo /dev/shm/tick; exec 9<>/dev/shm/tick",
            "port=" + quoted (serialPort),

            // A stall shorter than the limit.
            program + " upload --port \"$port\" --firmware " + quoted (o + "/short.syx") + " >" + o + "/short.out 2>" + o + "/short.err; echo $? >" + o + "/short.rc",

            // A stall for good, a little into the built-in image.
            "taken() { local l s t last=; while [ ! -e " + o + "/stall.rc ]; do s=; while IFS= read -r l; do case $l in"
                " *'Tx bytes'*) s=${l##*: } ;; *Avail*) [ -n \"$s\" ] && { s=\"$s ${l##*: }\"; break; } ;; Input*) break ;; esac;"
                " done </proc/asound/SerialMIDI/midi0; if [ \"$s\" != \"$last\" ]; then last=$s; t=${EPOCHREALTIME/./}; echo \"${t:0:-3} $s\" >>" + o + "/stall.taken; fi;"
                " read -t 0.05 -u 9; done; }",
            "taken & w=$!",
            "now >" + o + "/stall.start",
            program + " upload --port \"$port\" >" + o + "/stall.out 2>" + o + "/stall.err & u=$!",
            "(while [ ! -s " + o + "/stall.err ]; do read -t 0.01 -u 9; done; now >" + o + "/stall.told) & t=$!",
            "wait $u; echo $? >" + o + "/stall.rc; now >" + o + "/stall.end",
            "wait $w $t",
            "echo guest done",
        };

        // The far end never reads again: the guest's wait for the port to drain is cut short.
        ::setenv ("ALSA_VM_SERIAL_DRAIN", "2", 1);
        const auto vm = GuestTools::run ({ tools.getChildFile ("run").getFullPathName(), "--serial-midi", socket, "-t", "400", "-w", o, "--", script.joinIntoString ("\n") }, 460000);
        guestLog << vm.output;
        guestRan = vm.exitCode == 0 && vm.output.contains ("guest done");

        if (! farEnd.waitForProcessToFinish (30000))
            farEnd.kill();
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

    static inline juce::String missingTools, guestLog;
    static inline juce::File out;
    static inline bool guestRan = false;
};
} // namespace

TEST_F (SerialMidiGuest, AStallShorterThanTheLimitEndsByteExact)
{
    const auto image = bytes ("short.syx");
    const auto captured = bytes ("far.bin");
    std::cout << "short stall: far end stopped " << shortStallSeconds << " s after " << shortStallAfterBytes << " bytes; exit status "
              << text ("short.rc").trim() << "\n"
              << text ("far.log").upToFirstOccurrenceOf ("\n# stall", true, false);

    EXPECT_EQ (text ("short.rc").trim(), "0") << text ("short.err");
    EXPECT_TRUE (text ("short.out").contains ("Update completed")) << text ("short.out");
    ASSERT_GE (captured.getSize(), image.getSize());
    EXPECT_EQ (std::memcmp (captured.getData(), image.getData(), image.getSize()), 0) << "the short image did not arrive byte for byte";
}

TEST_F (SerialMidiGuest, AFarEndThatNeverTakesDataAgainEndsAsStoppedFiveSecondsAfterItsLastByte)
{
    const auto errors = text ("stall.err");
    juce::int64 lastTaken = 0;
    juce::String lastState;

    // "time txbytes avail" at each change while the port is open ("time txbytes" once it is
    // closed, after the failure): the last rise of txbytes while open is the last byte the
    // driver took. The failure drops what the buffer still held, which frees it (avail rises)
    // without a byte taken: that change is not the pedal's.
    juce::String lastTxBytes;

    for (const auto& line : juce::StringArray::fromLines (text ("stall.taken").trim()))
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        const auto time = fields[0].getLargeIntValue();

        if (fields.size() == 3 && time < stamp ("stall.told") && fields[1] != lastTxBytes)
        {
            lastTaken = time;
            lastTxBytes = fields[1];
            lastState = line.fromFirstOccurrenceOf (" ", false, false);
        }
    }

    ASSERT_NE (lastTaken, 0) << text ("stall.taken");
    const auto toldAfterLastByteMs = stamp ("stall.told") - lastTaken;
    const auto shortSize = bytes ("short.syx").getSize();
    const auto arrived = bytes ("far.bin").getSize() - shortSize;

    std::cout << "stall for good after " << stallForGoodAfterBytes << " bytes of the built-in image: the port's raw device last changed "
              << lastTaken - stamp ("stall.start") << " ms after the upload began (bytes taken by the driver, room left: " << lastState << "), the failure was told "
              << toldAfterLastByteMs << " ms after that; the program had ended " << stamp ("stall.end") - stamp ("stall.told")
              << " ms later; " << arrived << " bytes reached the far end\n"
              << errors;

    EXPECT_EQ (text ("stall.rc").trim(), "1") << errors;
    EXPECT_FALSE (text ("stall.out").contains ("Update completed"));
    EXPECT_TRUE (errors.contains ("firmflow upload: update failed: the pedal stopped taking data after message ")) << errors;
    EXPECT_TRUE (errors.contains (" of 399. The update is incomplete: reconnect the pedal in update mode and update it again before it is used.")) << errors;

    // Five seconds without a byte taken, with emulation's delays on top.
    EXPECT_GE (toldAfterLastByteMs, 5000 - 300);
    EXPECT_LE (toldAfterLastByteMs, 5000 + 2300);

    // What arrived before the stall is the image's beginning, byte for byte.
    juce::MemoryBlock builtIn;
    juce::File (FIRMFLOW_BUILTIN_SYX).loadFileAsData (builtIn);
    ASSERT_GT (arrived, 0u);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (bytes ("far.bin").getData()) + shortSize, builtIn.getData(), arrived), 0);
}
