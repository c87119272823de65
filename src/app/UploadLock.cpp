#include "UploadLock.h"

#include "firmware/ImageFingerprint.h"

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <mutex>
    #include <set>
    #include <windows.h>
#else
    #include <cstddef>
    #include <cstring>
    #include <sys/socket.h>
    #include <sys/un.h>
    #include <unistd.h>
#endif

namespace
{
/** Letters, digits, '-' and '.' stay; every other byte becomes '_' and two hex digits, so that distinct identifiers keep distinct names. */
juce::String escapeForName (const juce::String& text)
{
    juce::String escaped;
    const auto* utf8 = text.toRawUTF8();

    for (auto* c = utf8; *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.')
            escaped << (char) byte;
        else
            escaped << "_" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
    }

    return escaped;
}

const juce::String namePrefix ("firmflow-upload-");

#if JUCE_WINDOWS
// A mutex is owned by a thread and taken again by it without a word: the names this process
// holds are kept here, so that its own second upload to a port is refused as another's is.
std::mutex heldNamesLock;
std::set<juce::String> heldNames; // guarded by heldNamesLock
#endif
} // namespace

UploadLock::UploadLock (const juce::String& portIdentifier)
{
    held = take (nameFor (portIdentifier));
}

UploadLock::~UploadLock()
{
    letGo();
}

juce::String UploadLock::nameFor (const juce::String& portIdentifier)
{
    const auto space = juce::SystemStats::getEnvironmentVariable (namespaceVariable, {});
    const auto prefix = namePrefix + (space.isEmpty() ? juce::String() : escapeForName (space) + "-");
    auto name = prefix + escapeForName (portIdentifier);

    if (name.getNumBytesAsUTF8() <= (size_t) maxNameLength)
        return name;

    // Too long for an abstract socket's name: the identifier's hash names it, cut to fit.
    const auto hash = ImageFingerprint::sha256Of (portIdentifier.toRawUTF8(), portIdentifier.getNumBytesAsUTF8());
    return (prefix + "sha256-" + hash).substring (0, maxNameLength);
}

#if JUCE_WINDOWS

bool UploadLock::take (const juce::String& name)
{
    {
        const std::scoped_lock guard (heldNamesLock);

        if (heldNames.count (name) != 0)
            return false;
    }

    auto* handle = CreateMutexW (nullptr, FALSE, ("Global\\" + name).toWideCharPointer());

    if (handle == nullptr) // another account's mutex that we may not open: held by it
        return false;

    const auto result = WaitForSingleObject (handle, 0);

    // Abandoned: its holder ended without letting go; the mutex is ours now.
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
    {
        CloseHandle (handle);
        return false;
    }

    const std::scoped_lock guard (heldNamesLock);
    heldNames.insert (name);
    mutex = handle;
    heldName = name;
    return true;
}

void UploadLock::letGo()
{
    if (mutex == nullptr)
        return;

    ReleaseMutex (mutex);
    CloseHandle (mutex);
    mutex = nullptr;

    const std::scoped_lock guard (heldNamesLock);
    heldNames.erase (heldName);
}

#else

bool UploadLock::take (const juce::String& name)
{
    const auto handle = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (handle < 0)
        return false;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto bytes = name.getNumBytesAsUTF8();
    jassert (bytes + 1 < sizeof (address.sun_path));

    // A leading zero byte puts the name in the abstract namespace: no file, gone with its socket.
    std::memcpy (address.sun_path + 1, name.toRawUTF8(), bytes);
    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + bytes);

    if (::bind (handle, reinterpret_cast<const sockaddr*> (&address), length) != 0)
    {
        ::close (handle);
        return false;
    }

    socketHandle = handle;
    return true;
}

void UploadLock::letGo()
{
    if (socketHandle < 0)
        return;

    ::close (socketHandle);
    socketHandle = -1;
}

#endif

juce::String UploadLock::describeBusy (const juce::String& portName)
{
    return portName.quoted() + " is already being updated by another Firmflow; nothing was sent";
}
