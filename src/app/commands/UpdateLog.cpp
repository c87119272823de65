#include "UpdateLog.h"

#include <cstdint>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#else
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/file.h>
    #include <sys/stat.h>
    #include <system_error>
    #include <unistd.h>
#endif

// Named, not anonymous: the core's sources are compiled in batches, where these names could meet another file's.
namespace UpdateLogFile
{
const char* const lineEnd = "\r\n";

const char* const columns[] = { "started_utc", "ended_utc", "computer", "socket", "port", "product", "version", "sha256", "result", "messages_sent", "messages_total", "seconds", "firmflow_version" };

juce::String describeFailure (const juce::File& file, const juce::String& reason)
{
    return "cannot write the record file " + file.getFullPathName().quoted() + ": " + reason;
}

/** The header before the first row of an empty file, so that it is written in the same write as that row. */
juce::String textToWrite (std::int64_t fileSize, const juce::String& rowLine)
{
    return fileSize == 0 ? UpdateLog::headerLine() + lineEnd + rowLine : rowLine;
}

/** Year, month and day of a day counted from 1970-01-01 in the proleptic Gregorian calendar
    (H. Hinnant's civil_from_days), free of the platform's time-zone and gmtime calls. */
struct CivilDate
{
    std::int64_t year;
    int month, day;
};

CivilDate civilDateOf (std::int64_t daysSince1970)
{
    const auto days = daysSince1970 + 719468; // counted from 0000-03-01, so that the leap day ends a year
    const auto era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = days - era * 146097;
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const auto monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto month = (int) (monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);

    return { yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, (int) (dayOfYear - (153 * monthFromMarch + 2) / 5 + 1) };
}

/** Floor division, so that times before 1970 are rounded down as a clock reads them. */
std::int64_t floorDivide (std::int64_t value, std::int64_t divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

#if JUCE_WINDOWS

using Handle = HANDLE;
const Handle noHandle = INVALID_HANDLE_VALUE;

juce::String lastErrorText()
{
    const auto code = GetLastError();
    wchar_t* text = nullptr;
    const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr,
                                        code,
                                        0,
                                        reinterpret_cast<LPWSTR> (&text),
                                        0,
                                        nullptr);
    const auto message = length > 0 ? juce::String (text, (size_t) length).trim() : juce::String();
    LocalFree (text);
    return message.isNotEmpty() ? message : "Windows error " + juce::String ((int) code);
}

Handle openForAppending (const juce::File& file, juce::String& reason)
{
    // Shared, so that other stations append to it and anyone reads it meanwhile; read
    // access too, as LockFileEx wants it.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(),
                                     GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr,
                                     OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL,
                                     nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        reason = lastErrorText();
    else if (GetFileType (handle) != FILE_TYPE_DISK)
    {
        CloseHandle (handle);
        reason = "it is not a file on a disk";
        return noHandle;
    }

    return handle;
}

/** Under the lock: the row, after the header if the file is empty, written once at the end and flushed. */
bool writeRow (Handle handle, const juce::String& rowLine, juce::String& reason)
{
    LARGE_INTEGER size {};

    if (! GetFileSizeEx (handle, &size))
    {
        reason = lastErrorText();
        return false;
    }

    const auto text = textToWrite (size.QuadPart, rowLine);
    const auto numBytes = (DWORD) text.getNumBytesAsUTF8();
    OVERLAPPED atTheEnd {};
    atTheEnd.Offset = atTheEnd.OffsetHigh = 0xFFFFFFFF; // appends, wherever the file pointer is
    DWORD written = 0;

    if (! WriteFile (handle, text.toRawUTF8(), numBytes, &written, &atTheEnd) || written != numBytes)
    {
        reason = written == 0 ? lastErrorText() : "only part of the row could be written";

        // Cut back what did get there, so that the file never ends in half a row.
        SetFilePointerEx (handle, size, nullptr, FILE_BEGIN);
        SetEndOfFile (handle);
        return false;
    }

    if (! FlushFileBuffers (handle))
    {
        reason = lastErrorText();
        return false;
    }

    return true;
}

bool appendWhole (Handle handle, const juce::String& rowLine, juce::String& reason)
{
    // Windows' locks are mandatory: one byte far past any record's end is locked, so that
    // readers of the rows are never held up while another station writes.
    OVERLAPPED region {};
    region.OffsetHigh = 0x7FFFFFFF;

    if (! LockFileEx (handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region))
    {
        reason = lastErrorText();
        return false;
    }

    const auto written = writeRow (handle, rowLine, reason);
    UnlockFileEx (handle, 0, 1, 0, &region);
    return written;
}

void closeHandle (Handle handle)
{
    CloseHandle (handle);
}

#else

using Handle = int;
const Handle noHandle = -1;

juce::String errnoText()
{
    return std::generic_category().message (errno); // strerror's words, safe on any thread
}

/** The new file's name must reach the disk too, or a power cut can lose it with its rows. */
void syncFolder (const juce::File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return; // as durable as the file system allows; the rows themselves are still synced

    juce::ignoreUnused (::fsync (descriptor));
    ::close (descriptor);
}

Handle openForAppending (const juce::File& file, juce::String& reason)
{
    // Without waiting: a named pipe with no reader would otherwise hold the start up for good.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);

    if (descriptor < 0)
    {
        reason = errnoText();
        return noHandle;
    }

    struct stat status = {};

    if (::fstat (descriptor, &status) != 0)
        reason = errnoText();
    else if (! S_ISREG (status.st_mode))
        reason = "it is not a regular file";
    else
    {
        syncFolder (file.getParentDirectory());
        return descriptor;
    }

    ::close (descriptor);
    return noHandle;
}

/** Under the lock: the row, after the header if the file is empty, in one write, synced. */
bool writeRow (Handle descriptor, const juce::String& rowLine, juce::String& reason)
{
    struct stat status = {};

    if (::fstat (descriptor, &status) != 0)
    {
        reason = errnoText();
        return false;
    }

    const auto text = textToWrite ((std::int64_t) status.st_size, rowLine);
    const auto numBytes = text.getNumBytesAsUTF8();
    ssize_t written;

    do
        written = ::write (descriptor, text.toRawUTF8(), numBytes);
    while (written < 0 && errno == EINTR);

    if (written != (ssize_t) numBytes)
    {
        reason = written < 0 ? errnoText() : "only part of the row could be written (is the disk full?)";

        // Cut back what did get there, so that the file never ends in half a row.
        if (written > 0)
            juce::ignoreUnused (::ftruncate (descriptor, status.st_size));

        return false;
    }

    if (::fsync (descriptor) != 0)
    {
        reason = errnoText();
        return false;
    }

    return true;
}

bool appendWhole (Handle descriptor, const juce::String& rowLine, juce::String& reason)
{
    int locked;

    do
        locked = ::flock (descriptor, LOCK_EX);
    while (locked != 0 && errno == EINTR);

    if (locked != 0)
    {
        reason = errnoText();
        return false;
    }

    const auto written = writeRow (descriptor, rowLine, reason);
    ::flock (descriptor, LOCK_UN);
    return written;
}

void closeHandle (Handle descriptor)
{
    ::close (descriptor);
}

#endif
} // namespace UpdateLogFile

std::unique_ptr<UpdateLog> UpdateLog::open (const juce::File& file, juce::String& whyNot)
{
    juce::String reason;
    const auto handle = UpdateLogFile::openForAppending (file, reason);

    if (handle == UpdateLogFile::noHandle)
    {
        whyNot = UpdateLogFile::describeFailure (file, reason);
        return nullptr;
    }

    return std::unique_ptr<UpdateLog> (new UpdateLog (file, handle));
}

UpdateLog::UpdateLog (const juce::File& fileToWrite, Handle handleToWrite)
    : file (fileToWrite)
    , handle (handleToWrite)
{
}

UpdateLog::~UpdateLog()
{
    UpdateLogFile::closeHandle (handle);
}

bool UpdateLog::append (const Row& row, juce::String& whyNot)
{
    const auto rowLine = lineFor (row) + UpdateLogFile::lineEnd;
    juce::String reason;
    const std::scoped_lock threads (lock);

    if (UpdateLogFile::appendWhole (handle, rowLine, reason))
        return true;

    whyNot = UpdateLogFile::describeFailure (file, reason);
    return false;
}

juce::String UpdateLog::headerLine()
{
    juce::StringArray names;

    for (const auto* name : UpdateLogFile::columns)
        names.add (name);

    return names.joinIntoString (",");
}

juce::String UpdateLog::lineFor (const Row& row)
{
    const juce::StringArray fields {
        utcText (row.started),
        utcText (row.ended),
        field (row.computer),
        field (row.socket),
        field (row.portName),
        field (row.product),
        field (row.version),
        field (row.sha256),
        field (row.result),
        juce::String (row.messagesSent),
        juce::String (row.totalMessages),
        juce::String (row.seconds, 1),
        field (row.firmflowVersion),
    };

    jassert (fields.size() == juce::numElementsInArray (UpdateLogFile::columns));
    return fields.joinIntoString (",");
}

juce::String UpdateLog::field (const juce::String& text)
{
    if (! text.containsAnyOf ("\",\r\n"))
        return text;

    return "\"" + text.replace ("\"", "\"\"") + "\"";
}

juce::String UpdateLog::utcText (juce::Time time)
{
    const auto seconds = UpdateLogFile::floorDivide (time.toMilliseconds(), 1000);
    const auto days = UpdateLogFile::floorDivide (seconds, 86400);
    const auto secondOfDay = (int) (seconds - days * 86400);
    const auto date = UpdateLogFile::civilDateOf (days);

    return juce::String::formatted ("%04d-%02d-%02dT%02d:%02d:%02dZ",
                                    (int) date.year,
                                    date.month,
                                    date.day,
                                    secondOfDay / 3600,
                                    secondOfDay / 60 % 60,
                                    secondOfDay % 60);
}
