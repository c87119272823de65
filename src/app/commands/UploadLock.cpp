/*
 * Names an inter-process lock after a port, tries it once without waiting and gives it back on
 * destruction if it was taken. A keeper can then own that lock and poll the streaming thread on a
 * timer, dropping the lock at the first tick that finds the thread ended.
 */
#include "UploadLock.h"

#include "transport/MidiInterfaceClass.h"

namespace
{
/** Letters, digits, '-' and '.' stay; every other byte becomes '_' and two hex digits, so that distinct identifiers keep distinct names. */
juce::String escapeForFileName (const juce::String& text)
{
    juce::String escaped;
    const auto* utf8 = text.toRawUTF8();

    for (auto* c = utf8; *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        // '_' is escaped too, or it could be mistaken for the start of an escape: "hw:1_0" becomes
        // "hw_3a1_5f0".
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.')
            escaped << (char) byte;
        else
            escaped << "_" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
    }

    return escaped;
}
} // namespace

UploadLock::UploadLock (const juce::String& portIdentifier)
    : lock (nameFor (portIdentifier))
{
    held = lock.enter (0);
}

UploadLock::~UploadLock()
{
    if (held)
        lock.exit();
}

juce::String UploadLock::nameFor (const juce::String& portIdentifier)
{
    const auto space = juce::SystemStats::getEnvironmentVariable (namespaceVariable, {});
    return "firmflow-upload-" + (space.isEmpty() ? juce::String() : escapeForFileName (space) + "-") + escapeForFileName (portIdentifier);
}

juce::String UploadLock::describeBusy (const juce::String& portName)
{
    return portName.quoted() + " is already being updated by another Firmflow; nothing was sent";
}

std::unique_ptr<UploadLock> UploadLock::forOpenPort (InterfaceBaseClass& transport, juce::String& portName)
{
    auto* midi = dynamic_cast<MidiInterfaceClass*> (&transport);
    const auto port = midi != nullptr ? midi->getOpenOutputPort() : std::nullopt;

    if (! port.has_value())
        return nullptr;

    // Set even when the lock turns out busy, so that the caller can name the port in
    // describeBusy().
    portName = port->name;
    return std::make_unique<UploadLock> (port->identifier);
}

UploadLockKeeper::~UploadLockKeeper()
{
    stopTimer();
}

void UploadLockKeeper::keep (std::unique_ptr<UploadLock> lockToKeep, const juce::Thread& streamer)
{
    lock = std::move (lockToKeep);
    // Only the address is kept, so the thread object must outlive the keeping.
    thread = &streamer;

    if (lock != nullptr)
        startTimer (keepCheckMs);
}

void UploadLockKeeper::release()
{
    stopTimer();
    lock.reset();
    thread = nullptr;
}

void UploadLockKeeper::timerCallback()
{
    // A thread not yet started looks like one that has ended, so it must be running by the first
    // tick.
    if (thread == nullptr || ! thread->isThreadRunning())
        release();
}
