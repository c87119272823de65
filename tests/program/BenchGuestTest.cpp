#include <juce_core/juce_core.h>

#include "firmware/PedalSysexFormat.h"
#include "support/GuestTools.h"

#include <gtest/gtest.h>

#include <iostream>

/*
    A bench of four real USB MIDI pedals of one model in the qemu guest from
    ../shared/tools/alsa-vm (`run --usb-pedal`, `usb-pedal hub 4`): each on its own socket with
    its own capture at the pedal's end, all named "Sofrex Vibrato MIDI 1" and numbered by the
    order of plugging. One guest serves every check, in this order:
    - `upload --all` with the built-in image to the four at once;
    - `ports` with each pedal's socket, and `upload --port` with pedal 3's socket, as the
      guest's own USB path of pedal 3 gives it, to pedal 3 alone;
    - `upload --all` with a 100-block image, pedal 2 pulled once it is a tenth through, the
      guest's shell stamping the pull, its port leaving the list and the moment the program
      tells it, on the wall clock;
    - the station, every pedal unplugged at its start: pedal 1 plugged first, pedals 2 and 3
      plugged while it runs, pedal 1 pulled after its end and plugged into its socket again;
      each plugging has a capture of its own, started before the pedal is enumerated.
*/

namespace
{
constexpr int pedals = 4;
constexpr int pulledPedal = 2;
constexpr int pulledImageBlocks = 100; // about 21 s: long enough for a pull under emulation to land mid-update
constexpr int socketPedal = 3;
constexpr juce::int64 withinMs = 2000; // a second, and as much again for the emulation
constexpr int stationImageBlocks = 60; // about 13 s: pedals 2 and 3 can be plugged while pedal 1 runs
constexpr int stationUpdates = 4;

juce::String quoted (const juce::String& text)
{
    return text.quoted ('\'');
}

class BenchGuest : public testing::Test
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
        out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-bench-" + juce::Uuid().toString());
        out.createDirectory();

        const auto pulledImage = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (pulledImageBlocks), PedalSysexFormat::placeholderManufacturerId);
        out.getChildFile ("pulled.syx").replaceWithData (pulledImage.data(), pulledImage.size());
        const auto oneBlock = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (1), PedalSysexFormat::placeholderManufacturerId);
        out.getChildFile ("one.syx").replaceWithData (oneBlock.data(), oneBlock.size());
        const auto stationImage = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (stationImageBlocks), PedalSysexFormat::placeholderManufacturerId);
        out.getChildFile ("station.syx").replaceWithData (stationImage.data(), stationImage.size());

        const auto vm = GuestTools::run ({ tools.getChildFile ("run").getFullPathName(), "--usb-pedal", "-t", "800", "-w", out.getFullPathName(), "--",
                                           guestScript (tools, bin) },
                                         860000);
        guestLog << vm.output;
        guestRan = vm.exitCode == 0 && vm.output.contains ("guest done");
    }

    static juce::String guestScript (const juce::File& tools, const juce::File& bin)
    {
        const auto pedal = quoted (tools.getChildFile ("usb-pedal").getFullPathName());
        const auto capture = quoted (bin.getChildFile ("midicap").getFullPathName());
        const auto program = quoted (juce::String (FIRMFLOW_BINARY));
        const auto o = out.getFullPathName();

        // Each pedal's capture started before the program could send it anything.
        const auto captures = [&] (const juce::String& name, int messages, int limitSeconds)
        {
            return "for k in $(seq " + juce::String (pedals) + "); do " + capture + " -r $(" + pedal + " capture $k) -U -o " + o + "/" + name + "$k.bin -n " + juce::String (messages) + " -i 5000 -t "
                   + juce::String (limitSeconds) + " -R " + o + "/" + name + "$k.ready -q 2>/dev/null & waitfor " + o + "/" + name + "$k.ready; done";
        };

        return juce::StringArray {
            "now() { local t=${EPOCHREALTIME/./}; echo ${t:0:-3}; }",
            "waitfor() { while [ ! -e \"$1\" ]; do sleep 0.05; done; }",
            "mkfifo /dev/shm/tick; exec 9<>/dev/shm/tick",
            // Stamps the moment one of the pedals' ports has left the sequencer's list.
            "gonewhen() { while :; do local l n=0; while IFS= read -r l; do [[ $l == *'Sofrex Vibrato MIDI 1'* ]] && n=$((n + 1)); done </proc/asound/seq/clients; "
            "((n < " + juce::String (pedals) + ")) && { now >$1; return; }; read -t 0.01 -u 9; done; }",
            // Reads the program's output without starting a process, until a line holds $1.
            "toldwhen() { local l; while :; do while IFS= read -r l; do [[ $l == *\"$1\"* ]] && { now >$2; return; }; done <$3; read -t 0.01 -u 9; done; }",
            pedal + " hub " + juce::String (pedals) + " >/dev/null || exit 10",
            "for k in $(seq " + juce::String (pedals) + "); do " + pedal + " bind $k >/dev/null || exit 11; done",
            captures ("all", 399, 300),
            "for k in $(seq " + juce::String (pedals) + "); do " + pedal + " plug $k >/dev/null || exit 12; done",
            program + " ports >" + o + "/ports",
            program + " upload --all >" + o + "/all.out 2>" + o + "/all.err; echo $? >" + o + "/all.rc",
            "wait",

            // Pedal 3's socket from the guest's own USB path of its card (".../usb4/4-1/4-1:1.0");
            // every pedal's capture listens, and those that must hear nothing are ended after.
            "for k in $(seq " + juce::String (pedals) + "); do " + pedal + " status $k; done >" + o + "/status",
            "s=$(" + pedal + " status " + juce::String (socketPedal) + "); s=${s##* }; s=${s%/*}; s=${s##*/}; echo \"$s\" >" + o + "/socket",
            "for k in $(seq " + juce::String (pedals) + "); do " + capture + " -r $(" + pedal + " capture $k) -U -o " + o + "/socket$k.bin -n 3 -t 60 -R " + o
                + "/socket$k.ready -q 2>/dev/null & c[$k]=$!; waitfor " + o + "/socket$k.ready; done",
            program + " upload --port \"$s\" --firmware " + o + "/one.syx >" + o + "/socket.out 2>" + o + "/socket.err; echo $? >" + o + "/socket.rc",
            "for k in $(seq " + juce::String (pedals) + "); do [ $k = " + juce::String (socketPedal) + " ] || kill ${c[$k]}; done; wait",

            captures ("pulled", pulledImageBlocks + 2, 120),
            program + " upload --all --firmware " + o + "/pulled.syx >" + o + "/pulled.out 2>" + o + "/pulled.err &",
            "u=$!",
            "toldwhen '(2): 10%' " + o + "/pulled.running " + o + "/pulled.out",
            "toldwhen disconnected " + o + "/pulled.told " + o + "/pulled.out & t=$!",
            "gonewhen " + o + "/pulled.gone & g=$!",
            "now >" + o + "/pulled.unplug; " + pedal + " unplug " + juce::String (pulledPedal) + " >/dev/null",
            "wait $u; echo $? >" + o + "/pulled.rc",
            "wait",

            // The station, started with no pedal plugged in. It sends to a pedal as soon as its
            // port appears, which on a busy computer can be before the capture listens: the
            // computer takes no new USB device until it is authorised, once its capture listens.
            "for k in 1 3 4; do " + pedal + " unplug $k >/dev/null; done",
            "for a in /sys/bus/usb/devices/usb*/authorized_default; do echo 0 >$a; done",
            "authorise() { local d; for d in /sys/bus/usb/devices/*-*; do [[ $d == *:* ]] || [ \"$(cat $d/authorized)\" = 1 ] || echo 1 >$d/authorized; done; }",
            "stationplug() { " + pedal + " bind $1 >/dev/null; " + capture + " -r $(" + pedal + " capture $1) -U -o " + o + "/$2.bin -n " + juce::String (stationImageBlocks + 2)
                + " -i 5000 -t 120 -R " + o + "/$2.ready -q 2>/dev/null & waitfor " + o + "/$2.ready; authorise; " + pedal + " plug $1 >/dev/null; }",
            program + " station --firmware " + o + "/station.syx --count " + juce::String (stationUpdates) + " --json --log " + o + "/station.csv >" + o + "/station.json 2>" + o
                + "/station.err &",
            "s=$!",
            "toldwhen 'waiting for pedals' " + o + "/station.waiting " + o + "/station.err",
            "stationplug 1 station1",
            "toldwhen '\"progress\"' " + o + "/station.running " + o + "/station.json",
            "stationplug 2 station2",
            "stationplug 3 station3",
            "toldwhen '\"end\"' " + o + "/station.ended " + o + "/station.json",
            pedal + " unplug 1 >/dev/null",
            "stationplug 1 station1again",
            "wait $s; echo $? >" + o + "/station.rc",
            "wait",
            "echo guest done",
        }
            .joinIntoString ("\n");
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

    static juce::MemoryBlock bytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    static juce::MemoryBlock bytes (const juce::String& name) { return bytes (out.getChildFile (name)); }

    /** The summary's row of a port, split into its columns. */
    static juce::StringArray summaryRow (const juce::String& output, const juce::String& port)
    {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (port + "  "))
            {
                auto columns = juce::StringArray::fromTokens (line.substring (port.length()), " ", "");
                columns.removeEmptyStrings();
                return columns;
            }

        return {};
    }

    static juce::String portName (int k)
    {
        return juce::String ("Sofrex Vibrato MIDI 1") + (k == 1 ? juce::String() : " (" + juce::String (k) + ")");
    }

    static inline juce::String missingTools, guestLog;
    static inline juce::File out;
    static inline bool guestRan = false;
};
} // namespace

TEST_F (BenchGuest, AllUpdatesFourPedalsOfOneModelAtOnceEachByteForByte)
{
    EXPECT_EQ (text ("all.rc").trim(), "0") << text ("all.out") << text ("all.err");
    EXPECT_TRUE (text ("all.out").contains ("4 pedals: 4 completed, 0 not; ")) << text ("all.out");
    const auto image = bytes (juce::File (FIRMFLOW_BUILTIN_SYX));

    for (int k = 1; k <= pedals; ++k)
    {
        SCOPED_TRACE (k);
        const auto captured = bytes ("all" + juce::String (k) + ".bin");
        EXPECT_EQ (captured.getSize(), image.getSize());
        EXPECT_TRUE (captured == image) << "pedal " << k << "'s capture differs from the built-in image";

        // The summary's row: socket, result, "399 of 399", seconds.
        const auto row = summaryRow (text ("all.out"), portName (k));
        ASSERT_GE (row.size(), 6) << text ("all.out");
        EXPECT_EQ (row[1], "completed");
        EXPECT_EQ (row[2] + " of " + row[4], "399 of 399");
        std::cout << portName (k) << ": " << captured.getSize() << " bytes, " << row[5] << " s\n";
    }

    std::cout << text ("ports");
}

TEST_F (BenchGuest, APedalPulledMidUpdateFailsAloneSayingWhereAndTheOthersComeThroughWhole)
{
    EXPECT_EQ (text ("pulled.rc").trim(), "1") << text ("pulled.out") << text ("pulled.err");
    const auto image = bytes ("pulled.syx");
    const auto output = text ("pulled.out");

    for (int k = 1; k <= pedals; ++k)
    {
        SCOPED_TRACE (k);
        const auto captured = bytes ("pulled" + juce::String (k) + ".bin");
        const auto row = summaryRow (output, portName (k));
        ASSERT_GE (row.size(), 6) << output;

        if (k != pulledPedal)
        {
            EXPECT_TRUE (captured == image) << "pedal " << k << ": " << captured.getSize() << " of " << image.getSize() << " bytes";
            EXPECT_EQ (row[1], "completed") << output;
            continue;
        }

        // What arrived is the start of the image, and the row says how many messages went out.
        EXPECT_LT (captured.getSize(), image.getSize());
        EXPECT_EQ (juce::MemoryBlock (image.getData(), captured.getSize()), captured) << "pedal 2 took something else than the image's start";
        EXPECT_EQ (row[1], "disconnected") << output;
        EXPECT_TRUE (output.contains (portName (k) + ": failed: the pedal was disconnected after message " + row[2] + " of " + juce::String (pulledImageBlocks + 2) + "\n")) << output;
    }

    // Timed from the moment the pedal's port left the system's list: the pull itself (a script
    // under emulation) may take a while to land.
    const auto stampOf = [] (const juce::String& name) { return text (name).trim().getLargeIntValue(); };
    const auto toldAfterMs = stampOf ("pulled.told") - stampOf ("pulled.gone");
    std::cout << "pedal 2 pulled: its port gone " << stampOf ("pulled.gone") - stampOf ("pulled.unplug") << " ms after the pull began, told " << toldAfterMs
              << " ms after that\n";
    EXPECT_LE (toldAfterMs, withinMs) << output;
    EXPECT_TRUE (text ("pulled.err").contains ("firmflow upload: 1 of 4 pedals not updated: " + portName (pulledPedal) + " (failed: the pedal was disconnected after message "))
        << text ("pulled.err");
}

TEST_F (BenchGuest, PortsShowsEachPedalsSocketAndPortTakesItToThatPedalAlone)
{
    // The four pedals' rows: "id, name, identifier, socket", each socket its own.
    juce::StringArray sockets;

    for (const auto& line : juce::StringArray::fromLines (text ("ports")))
    {
        const auto columns = juce::StringArray::fromTokens (line, "\t", "");

        if (columns[1].startsWith ("Sofrex Vibrato MIDI 1"))
        {
            EXPECT_EQ (columns.size(), 4) << line;
            EXPECT_NE (columns[3], "-") << line;
            sockets.addIfNotAlreadyThere (columns[3]);
        }
    }

    EXPECT_EQ (sockets.size(), pedals) << text ("ports");

    // Each is the USB device that the guest's own tool says its pedal's card is at.
    for (const auto& socket : sockets)
        EXPECT_TRUE (text ("status").contains ("/" + socket + "/" + socket + ":")) << socket << "\n" << text ("status");

    const auto socket = text ("socket").trim();
    EXPECT_TRUE (sockets.contains (socket)) << socket << "\n" << text ("ports");
    EXPECT_EQ (text ("socket.rc").trim(), "0") << text ("socket.out") << text ("socket.err");

    for (int k = 1; k <= pedals; ++k)
    {
        SCOPED_TRACE (k);
        const auto captured = bytes ("socket" + juce::String (k) + ".bin");

        if (k == socketPedal)
            EXPECT_TRUE (captured == bytes ("one.syx")) << captured.getSize() << " bytes\n" << text ("socket.out") << text ("socket.err");
        else
            EXPECT_EQ (captured.getSize(), (size_t) 0) << "pedal " << k << " was not asked for";
    }

    std::cout << "pedal " << socketPedal << " by its socket " << socket << "\n";
}

TEST_F (BenchGuest, TheStationUpdatesEachPedalAsItIsPluggedInAndAPedalPluggedInAgainOnceMore)
{
    EXPECT_EQ (text ("station.rc").trim(), "0") << text ("station.err");
    const auto image = bytes ("station.syx");

    // Pedal 1, pedals 2 and 3 while it runs, then pedal 1 again: each plugging's capture is the image.
    for (const auto* name : { "station1", "station2", "station3", "station1again" })
    {
        const auto captured = bytes (juce::String (name) + ".bin");
        EXPECT_TRUE (captured == image) << name << ": " << captured.getSize() << " of " << image.getSize() << " bytes\n" << text ("station.err");
    }

    // The JSON lines, in the order the station told them.
    juce::Array<juce::var> starts, ends;
    juce::StringArray order;

    for (const auto& line : juce::StringArray::fromLines (text ("station.json").trim()))
    {
        const auto event = juce::JSON::parse (line);
        ASSERT_TRUE (event.isObject()) << line;
        const auto kind = event["event"].toString();

        if (kind == "start")
            starts.add (event);
        else if (kind == "end")
            ends.add (event);

        if (kind != "progress")
            order.add (kind + " " + event["socket"].toString());
    }

    ASSERT_EQ (starts.size(), stationUpdates) << text ("station.json");
    ASSERT_EQ (ends.size(), stationUpdates) << text ("station.json");

    for (const auto& end : ends)
    {
        EXPECT_EQ (end["result"].toString(), "completed") << juce::JSON::toString (end, true);
        EXPECT_EQ ((int) end["messages_sent"], stationImageBlocks + 2);
    }

    // Pedals 2 and 3 began before pedal 1 ended; pedal 1 began again, on its socket, after that end.
    const auto first = starts[0]["socket"].toString();
    const auto firstEnd = order.indexOf ("end " + first);
    EXPECT_EQ (ends[0]["socket"].toString(), first) << order.joinIntoString (", ");
    EXPECT_LT (order.indexOf ("start " + starts[1]["socket"].toString()), firstEnd) << order.joinIntoString (", ");
    EXPECT_LT (order.indexOf ("start " + starts[2]["socket"].toString()), firstEnd) << order.joinIntoString (", ");
    EXPECT_EQ (starts[3]["socket"].toString(), first) << order.joinIntoString (", ");
    EXPECT_GT (order.indexOf ("start " + first, false, firstEnd + 1), firstEnd) << order.joinIntoString (", ");

    juce::StringArray sockets;

    for (const auto& start : starts)
        sockets.addIfNotAlreadyThere (start["socket"].toString());

    EXPECT_EQ (sockets.size(), 3) << order.joinIntoString (", ");

    // The record: a header and a row an update, in the order they ended, each socket as told.
    auto rows = juce::StringArray::fromLines (text ("station.csv").trim());
    ASSERT_EQ (rows.size(), stationUpdates + 1) << text ("station.csv");
    EXPECT_TRUE (rows[0].startsWith ("started_utc,ended_utc,computer,socket,")) << rows[0];

    for (int i = 0; i < stationUpdates; ++i)
    {
        const auto columns = juce::StringArray::fromTokens (rows[i + 1], ",", "\"");
        ASSERT_GE (columns.size(), 13) << rows[i + 1];
        EXPECT_EQ (columns[3], ends[i]["socket"].toString()) << rows[i + 1];
        EXPECT_EQ (columns[8], "completed") << rows[i + 1];
        EXPECT_EQ (columns[9] + " of " + columns[10], juce::String (stationImageBlocks + 2) + " of " + juce::String (stationImageBlocks + 2)) << rows[i + 1];
    }

    std::cout << "station: " << order.joinIntoString (", ") << "\n";
}
