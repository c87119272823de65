#include "app/commands/UpdateLog.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if ! JUCE_WINDOWS
    #include <csignal>
    #include <sys/resource.h>
    #include <sys/stat.h>
    #include <sys/wait.h>
    #include <unistd.h>
#endif

// The bench's record as another program reads it back: an RFC 4180 reader below checks
// every byte of the file, so that a stray header, half a row, two rows run into one, a
// missing CRLF or a badly quoted field all fail.

namespace
{
using Records = std::vector<juce::StringArray>;

/** Reads one field at `i`, quoted or not; false where RFC 4180 has no reading for it. */
bool readField (const std::vector<juce::juce_wchar>& c, size_t& i, juce::String& field)
{
    if (i < c.size() && c[i] == '"')
    {
        for (++i;; ++i)
        {
            if (i >= c.size())
                return false; // never closed

            if (c[i] == '"' && (i + 1 >= c.size() || c[i + 1] != '"'))
            {
                ++i; // past the closing quote
                return true;
            }

            if (c[i] == '"')
                ++i; // a doubled quote stands for one

            field << juce::String::charToString (c[i]);
        }
    }

    for (; i < c.size() && c[i] != ',' && c[i] != '\r' && c[i] != '\n'; ++i)
    {
        if (c[i] == '"')
            return false; // a quote inside a field that is not quoted

        field << juce::String::charToString (c[i]);
    }

    return true;
}

/** The records of a CSV text, each ended by CRLF; nothing when any byte breaks the format
    (a bare CR or LF outside quotes, text after a closing quote, a last record without its line end). */
std::optional<Records> readRecords (const juce::String& text)
{
    std::vector<juce::juce_wchar> c;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        c.push_back (*p);

    Records records;
    juce::StringArray fields;

    for (size_t i = 0; i < c.size();)
    {
        juce::String field;

        if (! readField (c, i, field))
            return std::nullopt;

        fields.add (field);

        if (i < c.size() && c[i] == ',')
            ++i;
        else if (i + 1 < c.size() && c[i] == '\r' && c[i + 1] == '\n')
        {
            records.push_back (fields);
            fields.clear();
            i += 2;
        }
        else
            return std::nullopt;
    }

    if (! fields.isEmpty())
        return std::nullopt; // the text ends inside a record

    return records;
}

juce::String contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

const juce::String crlf ("\r\n");
const auto decemberMorning = juce::Time (1797573180000); // 2026-12-18T05:53:00Z
const auto socketColumn = 3;
const auto secondsColumn = 11;

/** A row of one writer (thread or program), told apart by its socket and index, with a port
    name that needs quoting so that each line is longer than a plain one. */
UpdateLog::Row rowOf (const juce::String& writer, int index)
{
    UpdateLog::Row row;
    row.started = decemberMorning + juce::RelativeTime::seconds (index);
    row.ended = row.started + juce::RelativeTime::seconds (83.3);
    row.computer = "BENCH-3";
    row.socket = writer;
    row.portName = "Sofrex Vibrato, \"" + writer + "\" MIDI 1";
    row.product = "Sofrex Vibrato";
    row.version = "2.1.0";
    row.sha256 = juce::String::repeatedString ("0123456789abcdef", 4);
    row.result = "completed";
    row.messagesSent = index;
    row.totalMessages = 1234;
    row.seconds = 83.3;
    row.firmflowVersion = "1.0";
    return row;
}

juce::StringArray headerFields()
{
    return juce::StringArray::fromTokens ("started_utc,ended_utc,computer,socket,port,product,version,sha256,result,messages_sent,messages_total,seconds,firmflow_version", ",", {});
}

/** Appends rows 0 to count - 1 of one writer; false at the first that fails. */
bool appendRows (const juce::File& file, const juce::String& writer, int count)
{
    juce::String whyNot;
    auto log = UpdateLog::open (file, whyNot);

    for (int i = 0; log != nullptr && i < count; ++i)
        if (! log->append (rowOf (writer, i), whyNot))
            return false;

    return log != nullptr;
}

/** The file holds one header, then every writer's rows whole, each once and in its own order. */
void expectOneHeaderAndWholeRows (const juce::File& file, const juce::StringArray& writers, int rowsEach)
{
    const auto records = readRecords (contentOf (file));
    ASSERT_TRUE (records.has_value()) << "not CSV with CRLF line ends:\n"
                                      << contentOf (file).substring (0, 2000);
    ASSERT_EQ (records->size(), (size_t) (1 + writers.size() * rowsEach));
    EXPECT_EQ ((*records)[0], headerFields());

    std::map<juce::String, int> nextIndex;

    for (size_t r = 1; r < records->size(); ++r)
    {
        const auto& record = (*records)[r];
        ASSERT_EQ (record.size(), headerFields().size()) << "record " << r;
        ASSERT_TRUE (writers.contains (record[socketColumn])) << "record " << r << ": " << record.joinIntoString ("|");

        const auto expected = *readRecords (UpdateLog::lineFor (rowOf (record[socketColumn], nextIndex[record[socketColumn]]++)) + crlf);
        ASSERT_EQ (record, expected[0]) << "record " << r;
    }

    for (const auto& writer : writers)
        EXPECT_EQ (nextIndex[writer], rowsEach) << writer;
}

/** New files for writers to race into: the race for a file's header is run once per file, so many files give it many chances to go wrong. */
std::vector<juce::File> newFiles (const TemporaryFolder& folder)
{
    std::vector<juce::File> files;

    for (int i = 0; i < 300; ++i)
        files.push_back (folder.getChildFile ("record-" + juce::String (i) + ".csv"));

    return files;
}

/** Each file's first row, file after file, each opened as a station opens it: two writers at one pace meet at every header. */
bool appendFirstRows (const std::vector<juce::File>& files, const juce::String& writer)
{
    for (const auto& file : files)
        if (! appendRows (file, writer, 1))
            return false;

    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Fields and lines

TEST (UpdateLogField, QuotesOnlyWhatRfc4180Needs)
{
    const struct Case
    {
        const char* name;
        juce::String text, expected;
    } cases[] = {
        { "empty", "", "" },
        { "plain", "Sofrex Vibrato", "Sofrex Vibrato" },
        { "spaces kept as they are", "  padded  ", "  padded  " },
        { "a semicolon is no separator", "a;b", "a;b" },
        { "a single quote", "Bob's rig", "Bob's rig" },
        { "a comma", "USB MIDI, port 1", "\"USB MIDI, port 1\"" },
        { "a quote, doubled", "the \"big\" one", "\"the \"\"big\"\" one\"" },
        { "only a quote", "\"", "\"\"\"\"" },
        { "a comma and a quote", "A, \"B\"", "\"A, \"\"B\"\"\"" },
        { "a line feed", "two\nlines", "\"two\nlines\"" },
        { "a carriage return", "two\rlines", "\"two\rlines\"" },
        { "a CRLF", "two\r\nlines", "\"two\r\nlines\"" },
        { "non-ASCII as it is", juce::CharPointer_UTF8 ("P\xc3\xa9"
                                                        "dale \xe6\x9d\xb1\xe4\xba\xac"),
          juce::CharPointer_UTF8 ("P\xc3\xa9"
                                  "dale \xe6\x9d\xb1\xe4\xba\xac") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (UpdateLog::field (c.text), c.expected);
    }
}

TEST (UpdateLogLine, WritesTheColumnsInOrder)
{
    EXPECT_EQ (UpdateLog::headerLine(), headerFields().joinIntoString (","));

    auto row = rowOf ("A1", 1234);
    row.ended = row.started + juce::RelativeTime::seconds (83.97);
    row.seconds = 83.97;
    row.result = "disconnected";

    EXPECT_EQ (UpdateLog::lineFor (row),
               "2026-12-18T06:13:34Z,2026-12-18T06:14:57Z,BENCH-3,A1,\"Sofrex Vibrato, \"\"A1\"\" MIDI 1\",Sofrex Vibrato,2.1.0,"
                   + juce::String::repeatedString ("0123456789abcdef", 4) + ",disconnected,1234,1234,84.0,1.0");
}

TEST (UpdateLogLine, WritesSecondsWithOneDecimal)
{
    const struct Case
    {
        double seconds;
        const char* expected;
    } cases[] = { { 0.0, "0.0" }, { 0.04, "0.0" }, { 0.06, "0.1" }, { 83.27, "83.3" }, { 1234.5, "1234.5" }, { 86400.0, "86400.0" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        auto row = rowOf ("A1", 0);
        row.seconds = c.seconds;
        EXPECT_EQ ((*readRecords (UpdateLog::lineFor (row) + crlf))[0][secondsColumn], c.expected);
    }
}

TEST (UpdateLogTime, WritesUtcIso8601InWholeSeconds)
{
    const struct Case
    {
        const char* name;
        juce::int64 milliseconds;
        const char* expected;
    } cases[] = {
        { "the epoch", 0, "1970-01-01T00:00:00Z" },
        { "a millisecond short of a second, rounded down", 999, "1970-01-01T00:00:00Z" },
        { "a millisecond before the epoch", -1, "1969-12-31T23:59:59Z" },
        { "a December morning", 1797573180000, "2026-12-18T05:53:00Z" },
        { "the last second of a leap day", 951868799000, "2000-02-29T23:59:59Z" },
        { "2100 is no leap year", 4107542400000, "2100-03-01T00:00:00Z" },
        { "past 32-bit seconds", 2147483648000, "2038-01-19T03:14:08Z" },
        { "1900", -2208988800000, "1900-01-01T00:00:00Z" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (UpdateLog::utcText (juce::Time (c.milliseconds)), c.expected);
    }

    // The toolkit's own UTC reading of the same instant, whatever this machine's time zone.
    EXPECT_EQ (UpdateLog::utcText (juce::Time (2026, 11, 18, 5, 53, 0, 999, false)), "2026-12-18T05:53:00Z");
}

#if ! JUCE_WINDOWS
TEST (UpdateLogTime, AgreesWithTheCLibrarysUtcOverFourCenturies)
{
    // Every 7 days, 13 hours and 17 seconds from 1850 to 2250: every month and weekday, most hours.
    const std::time_t step = ((7 * 24 + 13) * 60) * 60 + 17;

    for (std::time_t t = -3786825600; t < 8835955200; t += step)
    {
        std::tm utc {};
        ASSERT_NE (gmtime_r (&t, &utc), nullptr);
        char expected[32];
        std::strftime (expected, sizeof (expected), "%Y-%m-%dT%H:%M:%SZ", &utc);

        ASSERT_EQ (UpdateLog::utcText (juce::Time ((juce::int64) t * 1000)), expected) << "at " << (long long) t;
    }
}
#endif

// ---------------------------------------------------------------------------
// The file

TEST (UpdateLogFile, WritesTheHeaderOnlyIntoANewFile)
{
    const auto oldRows = UpdateLog::headerLine() + crlf + UpdateLog::lineFor (rowOf ("old", 0)) + crlf;

    const struct Case
    {
        const char* name;
        std::optional<juce::String> before; // nothing: no file yet
        juce::String expectedStart;
    } cases[] = {
        { "no file yet", std::nullopt, UpdateLog::headerLine() + crlf },
        { "an empty file", juce::String(), UpdateLog::headerLine() + crlf },
        { "a file with rows", oldRows, oldRows },
        { "a file with rows but no header (written by hand)", "x,y" + crlf, "x,y" + crlf },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder ("firmflow-updatelog");
        const auto file = folder.getChildFile ("record.csv");

        if (c.before.has_value())
            folder.write ("record.csv", c.before->toRawUTF8(), c.before->getNumBytesAsUTF8());

        // Two runs one after another, two rows each: the second run finds rows and adds no header.
        for (int run = 0; run < 2; ++run)
        {
            juce::String whyNot;
            const auto log = UpdateLog::open (file, whyNot);
            ASSERT_NE (log, nullptr) << whyNot;

            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE (log->append (rowOf ("A1", run * 2 + i), whyNot)) << whyNot;
        }

        auto expected = c.expectedStart;

        for (int i = 0; i < 4; ++i)
            expected << UpdateLog::lineFor (rowOf ("A1", i)) << crlf;

        EXPECT_EQ (contentOf (file), expected);
    }
}

TEST (UpdateLogFile, ARowOfAwkwardTextsReadsBackAsItWas)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto file = folder.getChildFile ("record.csv");

    auto row = rowOf ("A1", 7);
    row.computer = juce::CharPointer_UTF8 ("B\xc3\xa4nk-3");
    row.socket = "rear, left";
    row.portName = "Sofrex \"Vibrato\", port 2";
    row.product = "Sofrex Vibrato\r\nbeta";
    row.result = "stalled";

    juce::String whyNot;
    const auto log = UpdateLog::open (file, whyNot);
    ASSERT_NE (log, nullptr) << whyNot;
    ASSERT_TRUE (log->append (row, whyNot)) << whyNot;

    const auto records = readRecords (contentOf (file));
    ASSERT_TRUE (records.has_value()) << contentOf (file);
    ASSERT_EQ (records->size(), 2u);

    const juce::StringArray expected { "2026-12-18T05:53:07Z", "2026-12-18T05:54:30Z", row.computer, row.socket, row.portName, row.product, row.version, row.sha256, row.result, "7", "1234", "83.3", "1.0" };
    EXPECT_EQ ((*records)[0], headerFields());
    EXPECT_EQ ((*records)[1], expected);

    // UTF-8 bytes, with no byte-order mark before the header.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const std::string raw (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_EQ (raw.rfind ("started_utc,", 0), 0u);
    EXPECT_NE (raw.find ("\r\n2026-12-18T05:53:07Z,2026-12-18T05:54:30Z,B\xc3\xa4nk-3,"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Files that cannot be written: refused at the start, with the path and the system's reason

namespace
{
#if ! JUCE_WINDOWS
/** Opened as a file is, it would wait for a reader for good. */
juce::File namedPipeIn (const TemporaryFolder& folder)
{
    const auto pipe = folder.getChildFile ("pipe.csv");
    EXPECT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    return pipe;
}
#endif

void expectRefused (const juce::File& file)
{
    juce::String whyNot;
    EXPECT_TRUE (UpdateLog::open (file, whyNot) == nullptr);

    const auto start = "cannot write the record file \"" + file.getFullPathName() + "\": ";
    EXPECT_TRUE (whyNot.startsWith (start)) << whyNot;
    EXPECT_GT (whyNot.length(), start.length()) << "no reason given";
}
} // namespace

TEST (UpdateLogOpen, RefusesWhatCannotBeWritten)
{
    const struct Case
    {
        const char* name;
        std::function<juce::File (const TemporaryFolder&)> make;
    } cases[] = {
        { "a folder", [] (const TemporaryFolder& f)
          { return f.getFolder(); } },
        { "a missing parent folder", [] (const TemporaryFolder& f)
          { return f.getChildFile ("missing").getChildFile ("record.csv"); } },
        { "a parent that is a file", [] (const TemporaryFolder& f)
          { return f.write ("plain", "x", 1).getChildFile ("record.csv"); } },
#if ! JUCE_WINDOWS
        // Would wait for a reader for good if opened as a file is.
        { "a named pipe", &namedPipeIn },
#endif
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder ("firmflow-updatelog");
        const auto file = c.make (folder);
        expectRefused (file);
        EXPECT_FALSE (file.getParentDirectory().getChildFile ("missing").exists()) << "no folder is made";
    }
}

TEST (UpdateLogOpen, RefusesAReadOnlyFileAndLeavesItAsItWas)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto file = folder.write ("record.csv", "kept\r\n", 6);
    ASSERT_TRUE (file.setReadOnly (true));

    // Root (and some file systems) write read-only files all the same: nothing to check there.
    if (juce::FileOutputStream probe (file); probe.openedOk())
    {
        file.setReadOnly (false);
        GTEST_SKIP() << "this user may write a read-only file";
    }

    expectRefused (file);
    file.setReadOnly (false);
    EXPECT_EQ (contentOf (file), "kept\r\n");
}

// ---------------------------------------------------------------------------
// Several writers on one file

TEST (UpdateLogSharing, TwoThreadsWriteOneHeaderAndWholeRows)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto file = folder.getChildFile ("record.csv");
    const int rowsEach = 200;

    juce::String whyNot;
    const auto log = UpdateLog::open (file, whyNot);
    ASSERT_NE (log, nullptr) << whyNot;

    std::atomic<bool> go { false };
    std::atomic<int> failures { 0 };

    const auto writeRows = [&] (const juce::String& writer)
    {
        while (! go)
            std::this_thread::yield();

        for (int i = 0; i < rowsEach; ++i)
        {
            juce::String reason;

            if (! log->append (rowOf (writer, i), reason))
                ++failures;
        }
    };

    std::thread first (writeRows, "thread 1");
    std::thread second (writeRows, "thread 2");
    go = true; // both race for the first row, and so for the header
    first.join();
    second.join();

    EXPECT_EQ (failures, 0);
    expectOneHeaderAndWholeRows (file, { "thread 1", "thread 2" }, rowsEach);
}

TEST (UpdateLogSharing, TwoThreadsRacingIntoNewFilesWriteOneHeaderEach)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto files = newFiles (folder);
    std::vector<std::unique_ptr<UpdateLog>> logs;

    for (const auto& file : files)
    {
        juce::String whyNot;
        logs.push_back (UpdateLog::open (file, whyNot));
        ASSERT_NE (logs.back(), nullptr) << whyNot;
    }

    std::atomic<bool> go { false };
    std::atomic<int> failures { 0 };

    // One log per file shared by both threads, as one program's pedals share it.
    const auto writeFirstRows = [&] (const juce::String& writer)
    {
        while (! go)
            std::this_thread::yield();

        for (auto& log : logs)
        {
            juce::String reason;

            if (! log->append (rowOf (writer, 0), reason))
                ++failures;
        }
    };

    std::thread first (writeFirstRows, "thread 1");
    std::thread second (writeFirstRows, "thread 2");
    go = true;
    first.join();
    second.join();

    EXPECT_EQ (failures, 0);

    for (const auto& file : files)
        expectOneHeaderAndWholeRows (file, { "thread 1", "thread 2" }, 1);
}

#if ! JUCE_WINDOWS
namespace
{
/** Starts child processes that wait at the gate until it opens, so that they go at once. */
class StartGate final
{
public:
    StartGate()
    {
        if (::pipe (ends) != 0)
            ends[0] = ends[1] = -1; // no gate: each child goes as soon as it starts
    }

    ~StartGate()
    {
        closeEnd (0);
        closeEnd (1);
    }

    /** In the child, the body's result is its exit status; without the parent's exit handlers and test reports. */
    pid_t startChild (const std::function<int()>& body)
    {
        const auto pid = ::fork();

        if (pid == 0)
        {
            closeEnd (1); // or the child would wait for itself
            char byte;
            juce::ignoreUnused (::read (ends[0], &byte, 1)); // the end of the pipe, once the parent closed its end
            ::_exit (body());
        }

        return pid;
    }

    void open() { closeEnd (1); }

private:
    void closeEnd (int end)
    {
        if (ends[end] >= 0)
            ::close (ends[end]);

        ends[end] = -1;
    }

    int ends[2];

    JUCE_DECLARE_NON_COPYABLE (StartGate)
};

/** In a child: one row within a file size limit, then one across it; 0 when the second is refused with the path in the reason. */
int appendPastTheSizeLimit (const juce::File& file, size_t limit)
{
    std::signal (SIGXFSZ, SIG_IGN); // a write past the limit then returns short instead of ending the program
    const rlimit fileSize { (rlim_t) limit, (rlim_t) limit };
    juce::String whyNot;
    auto log = UpdateLog::open (file, whyNot);

    if (log == nullptr || ::setrlimit (RLIMIT_FSIZE, &fileSize) != 0 || ! log->append (rowOf ("A1", 0), whyNot))
        return 1;

    if (log->append (rowOf ("A1", 1), whyNot))
        return 2;

    return whyNot.contains (file.getFullPathName()) ? 0 : 3;
}

int exitStatusOf (pid_t pid)
{
    int status = 0;

    if (::waitpid (pid, &status, 0) != pid || ! WIFEXITED (status))
        return -1;

    return WEXITSTATUS (status);
}
} // namespace

TEST (UpdateLogSharing, TwoProgramsCreatingOneFileWriteOneHeaderAndWholeRows)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto file = folder.getChildFile ("record.csv");
    const int rowsEach = 200;

    StartGate gate;

    // Each program opens the file itself, as two stations do, once both are ready.
    std::vector<pid_t> children;

    for (const auto* writer : { "station 1", "station 2" })
        children.push_back (gate.startChild ([&file, writer]
                                             { return appendRows (file, writer, rowsEach) ? 0 : 1; }));

    gate.open(); // both go at once

    for (const auto pid : children)
    {
        ASSERT_GT (pid, 0);
        EXPECT_EQ (exitStatusOf (pid), 0);
    }

    expectOneHeaderAndWholeRows (file, { "station 1", "station 2" }, rowsEach);
}

TEST (UpdateLogFile, ARowThatDoesNotFitIsTakenBackWhole)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto file = folder.getChildFile ("record.csv");
    const auto firstRows = UpdateLog::headerLine() + crlf + UpdateLog::lineFor (rowOf ("A1", 0)) + crlf;

    StartGate gate;

    // The file may grow 10 bytes past the first row: the second row's write gets that far and no further, as on a full disk.
    const auto limit = firstRows.getNumBytesAsUTF8() + 10;
    const auto child = gate.startChild ([&file, limit]
                                        { return appendPastTheSizeLimit (file, limit); });

    gate.open();
    ASSERT_GT (child, 0);
    EXPECT_EQ (exitStatusOf (child), 0) << "1: the first row failed, 2: the second was taken, 3: no path in the reason";
    EXPECT_EQ (contentOf (file), firstRows);
}
TEST (UpdateLogSharing, TwoProgramsRacingIntoNewFilesWriteOneHeaderEach)
{
    TemporaryFolder folder ("firmflow-updatelog");
    const auto files = newFiles (folder);
    StartGate gate;
    std::vector<pid_t> children;

    for (const auto* writer : { "station 1", "station 2" })
        children.push_back (gate.startChild ([&files, writer]
                                             { return appendFirstRows (files, writer) ? 0 : 1; }));

    gate.open();

    for (const auto pid : children)
    {
        ASSERT_GT (pid, 0);
        EXPECT_EQ (exitStatusOf (pid), 0);
    }

    for (const auto& file : files)
        expectOneHeaderAndWholeRows (file, { "station 1", "station 2" }, 1);
}
#endif
