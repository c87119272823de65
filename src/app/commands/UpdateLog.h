#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

/**
    The bench's record: one CSV row (RFC 4180, UTF-8, CRLF line ends) per pedal when its
    update ends, appended to a file that several threads and several programs may share.
    Times are written in UTC as ISO 8601 in whole seconds, e.g. 2026-12-18T05:53:00Z.

    Each row goes to the file in one write, under a lock on the file that other programs
    writing it take too, and is on the disk before append() returns: a crash or a pulled
    power cord loses no finished row and never leaves half of one, and two stations writing
    one file never mix their rows or both write the header.
*/
class UpdateLog final
{
public:
    /** One pedal's update, as the record keeps it. */
    struct Row
    {
        juce::Time started, ended;
        juce::String computer; // juce::SystemStats::getComputerName(), filled by the caller
        juce::String socket; // the pedal's physical socket, or its port name where it has none
        juce::String portName;
        juce::String product, version, sha256; // the firmware image's
        juce::String result; // "completed", "disconnected", "stalled", "stopped", "busy", "refused"
        int messagesSent = 0, totalMessages = 0;
        double seconds = 0.0; // written with one decimal
        juce::String firmflowVersion;
    };

    /** Opens (creating if missing) the file for appending; null and whyNot set when it cannot be
        opened or written. Called at the start, so that a bad path stops the run before any pedal is touched. */
    static std::unique_ptr<UpdateLog> open (const juce::File& file, juce::String& whyNot);

    ~UpdateLog();

    /** Appends one row whole and flushed to the disk, after the header if the file is empty; false and
        whyNot when it could not. Any thread: rows from several threads and several programs never mix. */
    bool append (const Row& row, juce::String& whyNot);

    /** The header row's column names, and one row as its CSV line (without the line end). */
    static juce::String headerLine();
    static juce::String lineFor (const Row& row);

    /** A field quoted as RFC 4180 says: in double quotes, with inner quotes doubled, when it holds
        a comma, a quote, CR or LF; as it is otherwise. */
    static juce::String field (const juce::String& text);

    /** A time as the record writes it: UTC, ISO 8601, whole seconds (2026-12-18T05:53:00Z). */
    static juce::String utcText (juce::Time time);

private:
#if JUCE_WINDOWS
    using Handle = void*; // a HANDLE, without <windows.h> in this header
#else
    using Handle = int; // a file descriptor
#endif

    UpdateLog (const juce::File& file, Handle handle);

    const juce::File file;
    const Handle handle;

    // Guards the header check and the write between this program's threads; the lock on the
    // file does the same between programs (it does not separate threads sharing one handle).
    std::mutex lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateLog)
};
