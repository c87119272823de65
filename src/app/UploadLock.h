#pragma once

#include <juce_core/juce_core.h>

/**
    One upload per port across every Firmflow and every account, named after the port's device
    identifier: an abstract Unix socket on Linux, a Global named mutex on Windows, no file.
    Anything that keeps it from being taken counts as taken (docs/ARCHITECTURE.md).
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

    /** When set, goes into the name, so that test runs sharing a machine never meet each other's uploads. */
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
