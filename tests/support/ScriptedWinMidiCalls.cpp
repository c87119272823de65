/*
 * Plays the driver's side of the Windows MIDI calls from tables and queues, all under one mutex.
 * Calls on an open device draw their result from a queue through next(), which also logs them. A
 * long message accepted by sendLong() is kept by pointer until isDone() marks it or unprepare()
 * succeeds, so its buffer must stay alive until then. The layer built at the end puts the real
 * port listing and output code on top of this script.
 */
#include "ScriptedWinMidiCalls.h"

#include "ScriptedDeviceLayer.h"
#include "transport/windows/WinMidiOutputDevice.h"
#include "transport/windows/WinMidiPortList.h"
#include "transport/windows/WinMidiSocket.h"

#include <algorithm>

ScriptedWinMidiCalls::ScriptedWinMidiCalls()
    : devices { { synthName, {} }, { interfaceName, interfacePath }, { pedalName, pedalPath } }
{
}

unsigned ScriptedWinMidiCalls::numDevices()
{
    const std::lock_guard<std::mutex> guard (lock);
    return (unsigned) devices.size();
}

WinMidiCalls::Result ScriptedWinMidiCalls::getName (unsigned deviceId, juce::String& name)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (deviceId >= devices.size())
        return badDeviceId;

    if (devices[deviceId].capsResult == noError)
        name = devices[deviceId].name;

    return devices[deviceId].capsResult;
}

WinMidiCalls::Result ScriptedWinMidiCalls::getInterfacePath (unsigned deviceId, juce::String& path)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (deviceId >= devices.size())
        return badDeviceId;

    // The synth's empty path takes this branch, and the caller's string is left as it was.
    if (devices[deviceId].path.isEmpty())
        return 8; // MMSYSERR_NOTSUPPORTED

    path = devices[deviceId].path;
    return noError;
}

WinMidiCalls::Result ScriptedWinMidiCalls::open (unsigned deviceId, Handle& handle)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // The table changes before the result is drawn, so an open that fails uses up a list too.
        // The scope ends before next(), which takes the same non-recursive mutex.
        if (! listsAtOpen.empty())
        {
            devices = listsAtOpen.front();
            listsAtOpen.pop_front();
        }
    }

    handle = this;
    auto result = next ("open " + juce::String (deviceId), openResults);

    const std::lock_guard<std::mutex> guard (lock);

    // The signed difference stays right when the counter wraps: with opensFromMs at 0xFFFFFFF0 and
    // the counter at 5 it is 21, so the open goes through. A queued result is used up even when
    // this turns it into an error.
    if (result == noError && opensFromMs != 0 && (int) (juce::Time::getMillisecondCounter() - opensFromMs) < 0)
        result = error;

    if (result == noError)
        opened.add (deviceId < devices.size() ? devices[deviceId].name : juce::String ("no device"));

    return result;
}

WinMidiCalls::Result ScriptedWinMidiCalls::close (Handle) { return next ("close", closeResults); }
WinMidiCalls::Result ScriptedWinMidiCalls::reset (Handle) { return next ("reset", resetResults); }

WinMidiCalls::Result ScriptedWinMidiCalls::sendShort (Handle, juce::uint32 packed)
{
    return next ("short " + juce::String::toHexString ((int) packed), shortResults);
}

WinMidiCalls::Result ScriptedWinMidiCalls::prepare (Handle, LongMessage& message)
{
    return next ("prepare " + juce::String ((int) message.bytes.size()), prepareResults);
}

WinMidiCalls::Result ScriptedWinMidiCalls::sendLong (Handle, LongMessage& message)
{
    int delayMs = 0;

    {
        const std::lock_guard<std::mutex> guard (lock);
        // Noted before the delay, so it is the time the call began, and refused messages are
        // included.
        longStarts.emplace_back (juce::Time::getMillisecondCounterHiRes(), message.bytes.size());
        delayMs = sendLongDelayMs;

        if (! longDelaysMs.empty())
        {
            delayMs = longDelaysMs.front();
            longDelaysMs.pop_front();
        }
    }

    // Sleeps without the mutex, so other threads can still use the script while this send blocks.
    if (delayMs > 0)
        juce::Thread::sleep (delayMs);

    const auto result = next ("long " + juce::String::toHexString (message.bytes.data(), (int) message.bytes.size(), 0), longResults);
    const std::lock_guard<std::mutex> guard (lock);

    // A message the driver refused is never marked done.
    if (result != noError)
        return result;

    if (doneBeforeSendReturns)
    {
        markDone (message);
        return result;
    }

    held.push_back (&message);
    // One countdown serves all held messages, and each accepted send starts it again.
    pollsLeft = pollsUntilDone;
    return result;
}

bool ScriptedWinMidiCalls::isDone (const LongMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    ++donePolls;

    // With pollsUntilDone at 2, the polls find 2, 1 and 0, so the third one marks the message. A
    // negative count never gets there, and polls of a message already marked don't use the count
    // up.
    if (! markedDone (message) && pollsLeft >= 0 && pollsLeft-- == 0)
    {
        auto& driversView = const_cast<LongMessage&> (message);
        markDone (driversView);
        held.erase (std::remove (held.begin(), held.end(), &driversView), held.end());
    }

    return markedDone (message);
}

WinMidiCalls::Result ScriptedWinMidiCalls::unprepare (Handle, LongMessage& message)
{
    // Copied under its own short lock, because next() locks again.
    Result otherwise = noError;

    {
        const std::lock_guard<std::mutex> guard (lock);
        otherwise = unprepareDefault;
    }

    const auto result = next ("unprepare", unprepareResults, otherwise);

    // Given back: the driver holds it no more.
    if (result == noError)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // The caller may free the buffer after this, so a pointer left here would let
        // writeIntoHeldBuffers() write into freed memory.
        held.erase (std::remove (held.begin(), held.end(), &message), held.end());
    }

    return result;
}

void ScriptedWinMidiCalls::setDevices (std::vector<Device> list)
{
    const std::lock_guard<std::mutex> guard (lock);
    devices = std::move (list);
}

juce::StringArray ScriptedWinMidiCalls::openedNames() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return opened;
}

juce::StringArray ScriptedWinMidiCalls::calls() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return log;
}

int ScriptedWinMidiCalls::count (const juce::String& call) const
{
    const auto all = calls();
    // Matches by prefix: "open 1" also counts "open 10", while "prepare" leaves out "unprepare".
    return (int) std::count_if (all.begin(), all.end(), [&] (const juce::String& c)
                                { return c.startsWith (call); });
}

int ScriptedWinMidiCalls::numDonePolls() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return donePolls;
}

std::vector<std::pair<double, size_t>> ScriptedWinMidiCalls::longSendStarts() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return longStarts;
}

void ScriptedWinMidiCalls::writeIntoHeldBuffers()
{
    const std::lock_guard<std::mutex> guard (lock);

    for (auto* message : held)
        markDone (*message);
}

// Takes the mutex itself, so a caller that already holds it would deadlock.
WinMidiCalls::Result ScriptedWinMidiCalls::next (const juce::String& call, std::deque<Result>& results, Result otherwise)
{
    const std::lock_guard<std::mutex> guard (lock);
    log.add (call);

    if (results.empty())
        return otherwise;

    const auto result = results.front();
    results.pop_front();
    return result;
}

void ScriptedWinMidiCalls::markDone (LongMessage& message)
{
    // Where the driver sets MHDR_DONE; the output reads it only through isDone.
    message.header[0] |= 1;
}

bool ScriptedWinMidiCalls::markedDone (const LongMessage& message)
{
    return (message.header[0] & 1) != 0;
}

std::unique_ptr<MidiDeviceLayer> scriptedWinmmLayer (std::shared_ptr<ScriptedWinMidiCalls> calls)
{
    // Both functions share ownership of the script, which therefore lives at least as long as the
    // layer.
    auto layer = std::make_unique<ScriptedDeviceLayer> ([calls] { return WinMidiPortList::list (*calls); },
                                                         [calls] (const juce::String& identifier) { return WinMidiOutputDevice::open (identifier, calls); });
    layer->setOutputSocket (WinMidiSocket::ofIdentifier);
    return layer;
}
