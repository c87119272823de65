#pragma once

#include <juce_core/juce_core.h>

/**
    One upload per port, across every Firmflow and every account on the machine: the upload
    flow takes this lock, named after the port's device identifier, before it sends the first
    message, and holds it until the stream has ended. A second upload to
    the same port finds it taken and sends nothing; uploads to different ports go side by side.

    No file is involved, so no account can leave behind something another account cannot
    open, and a holder that crashed never blocks the next upload:
      - Linux: a Unix socket bound to the lock's name in the abstract namespace. The name
        exists exactly while a socket of a living process is bound to it; any account may
        bind any free name, and a second bind fails, also within one process. The namespace
        belongs to the network namespace: programs in different network namespaces (a
        container, a sandbox without network) do not see each other's locks.
      - Windows: a named mutex in the Global namespace, so that accounts in other sessions
        (a second user switched to, a remote desktop) meet it too; the system marks it
        abandoned when its owner ends, and the next upload takes it then. A mutex another
        account created may deny us even opening it: it exists only while held, so that is
        a taken lock too.

    Anything that keeps the lock from being taken (the name taken, or the system refusing)
    counts as taken: an upload is never let through on a lock that was not had.

    The environment variable FIRMFLOW_LOCK_NAMESPACE, when set, goes into the name, so that
    test runs that share a machine never meet each other's uploads.

    Message thread (on Windows the thread that took the mutex must be the one to let it go).
*/
class UploadLock final
{
public:
    /** Tries to take the port's lock, without waiting. */
    explicit UploadLock (const juce::String& portIdentifier);
    ~UploadLock();

    /** Whether this upload holds the port: false when another upload has it. */
    bool isHeld() const noexcept { return held; }

    /** The lock's name for a port: letters, digits, '-', '.' and '_' only, at most maxNameLength bytes, distinct for distinct identifiers. */
    static juce::String nameFor (const juce::String& portIdentifier);

    /** What a refused upload says, for the port as the user knows it. */
    static juce::String describeBusy (const juce::String& portName);

    static constexpr const char* namespaceVariable = "FIRMFLOW_LOCK_NAMESPACE";

    /** An abstract socket's name has room for 107 bytes; a longer identifier is named by its SHA-256 instead. */
    static constexpr int maxNameLength = 100;

private:
    bool take (const juce::String& name);
    void letGo();

    bool held = false;
#if JUCE_WINDOWS
    void* mutex = nullptr; // the named mutex's handle, while held
    juce::String heldName; // while held: this process's own second take of it is refused too
#else
    int socketHandle = -1; // bound to the lock's name while held
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadLock)
};
