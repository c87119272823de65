/*
 * Takes one pedal's update from the port's lock to a settled result, driven by its caller:
 * beginOpening(), start() once isOpeningSettled() is true, then poll() until it returns false. The
 * protocol's thread runs the pass, while the calls here only signal it and read its outcome. Each
 * ending goes through end(), which sets the result and stops the clock together.
 */
#include "BenchPedal.h"

#include "PortOpening.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/SimulatedPedal.h"

/** The bench's face of a pedal's flow: refusals and warnings carry the pedal's name; a shared port is updated anyway. */
class BenchPedal::Face final : public UploadFlow::Face
{
public:
    Face (const juce::String& portName, Voice v)
        : name (portName)
        , voice (std::move (v))
    {
    }

    void portBusy (const juce::String& why) override { voice.warn (name + ": " + why); }

    // Says yes within the call, so the question is settled before this returns and no pedal waits
    // for a person.
    void askToShare (const juce::String& sharing, std::function<bool (bool updateAnyway)> answer) override
    {
        voice.warn (name + ": warning: " + sharing);
        answer (true);
    }

private:
    const juce::String name;
    const Voice voice;

    JUCE_DECLARE_NON_COPYABLE (Face)
};

// Members are built in the order the class declares them: port is filled before face reads its
// name, and transport, protocol and face exist before flow is built on them.
BenchPedal::BenchPedal (Port p, std::unique_ptr<MidiDeviceLayer> devices, FirmwareBaseClass& firmware, int messages, std::shared_ptr<SimulatedPedal> simulatedPedal, Voice voice)
    : port (std::move (p))
    , transport (std::make_unique<MidiInterfaceClass> (true, false, std::move (devices)))
    , protocol (std::make_unique<BasicSysexProtocolClass> (transport.get(), &firmware))
    , face (std::make_unique<Face> (port.name, std::move (voice)))
    , flow (std::make_unique<UploadFlow> (*transport, *protocol, *face))
    , simulated (std::move (simulatedPedal))
    , numMessages (messages)
{
}

BenchPedal::~BenchPedal()
{
    // The thread hands its news over on this thread: it must end before what it uses goes.
    if (protocol->isThreadRunning())
    {
        protocol->signalThreadShouldExit();
        // Gives the thread up to five seconds to end by itself; JUCE then ends it by force.
        protocol->stopThread (5000);
    }

    // Both were built on the transport, so they go while it still exists.
    opening.reset();
    flow.reset();
}

bool BenchPedal::beginOpening()
{
    // The lock comes before the port is chosen, so a refused pedal never touches a port that
    // another upload is using.
    if (! flow->lockPort (port.identifier, port.name))
    {
        end (Result::busy);
        return false;
    }

    opening = std::make_unique<PortOpening> (*transport, port.itemId);
    return true;
}

bool BenchPedal::isOpeningSettled() const
{
    // A pedal refused as busy has no opening; counting it as settled keeps a wait for several
    // pedals from hanging on it.
    return opening == nullptr || opening->isSettled();
}

// Call only after beginOpening() returned true: without an opening this ends the pedal as
// notOpened, replacing a busy result.
bool BenchPedal::start()
{
    startTime = juce::Time::getCurrentTime();
    startMs = juce::Time::getMillisecondCounterHiRes();

    // Only a port gone since it opened stops the start: the face answers the question itself.
    if (opening == nullptr || ! opening->isOpen() || ! flow->start())
    {
        end (Result::notOpened);
        return false;
    }

    return true;
}

void BenchPedal::stop()
{
    // Remembered because resultOf() needs it later to tell a stop that came after the last message
    // from one that cut the stream short.
    stopAsked = true;

    if (protocol->isThreadRunning())
        protocol->signalThreadShouldExit();
}

bool BenchPedal::poll()
{
    // A settled result stays as it is, so further polls do not move the end time.
    if (result != Result::waiting)
        return false;

    if (protocol->isThreadRunning())
        return true;

    // The outcome is read for the result only once the thread has ended, when it can no longer
    // change.
    end (resultOf (protocol->getOutcome()));
    return false;
}

UploadOutcome BenchPedal::getOutcome() const
{
    return protocol->getOutcome();
}

double BenchPedal::getSeconds() const
{
    if (startMs == 0.0)
        return 0.0;

    // Counts up to now while waiting and to the fixed end afterwards: a start at 1000.0 and an end
    // at 62500.0 give 61.5 seconds.
    return ((result == Result::waiting ? juce::Time::getMillisecondCounterHiRes() : endMs) - startMs) / 1000.0;
}

void BenchPedal::end (Result ending)
{
    result = ending;
    endTime = juce::Time::getCurrentTime();
    endMs = juce::Time::getMillisecondCounterHiRes();

    // A pedal that ends before start() has no start time yet; it takes the end's, so its duration
    // is 0 and both dates are valid.
    if (startMs == 0.0)
    {
        startTime = endTime;
        startMs = endMs;
    }
}

// With 399 messages, a stop asked for after all 399 went out counts as completed, but after 59 as
// stopped. The simulated pedal's verdict is asked for only when the whole stream was sent, so a
// partial one is never called rejected.
BenchPedal::Result BenchPedal::resultOf (const UploadOutcome& outcome) const
{
    using Kind = UploadOutcome::Kind;

    // Stopped in the wait after the closing message: every message has gone out.
    if (outcome.kind == Kind::completed || (stopAsked && outcome.messagesHandedOver == numMessages))
        return simulated != nullptr && ! simulated->getVerdict().isAccepted() ? Result::rejected : Result::completed;

    switch (outcome.kind)
    {
        case Kind::pedalLost:
            return Result::disconnected;
        case Kind::pedalStalled:
            return Result::stalled;
        case Kind::stoppedByUser:
            return Result::stopped;
        case Kind::notStarted:
        case Kind::damagedImage:
            return Result::notOpened;
        case Kind::running:
        case Kind::completed:
            break;
    }

    // Only running gets here, since completed has returned above: the thread ended without
    // recording how.
    return stopAsked ? Result::stopped : Result::notOpened;
}

juce::String BenchPedal::nameOf (Result r)
{
    switch (r)
    {
        case Result::waiting:
            return "running";
        case Result::completed:
            return "completed";
        case Result::busy:
            return "busy";
        case Result::notOpened:
            return "not opened";
        case Result::disconnected:
            return "disconnected";
        case Result::stalled:
            return "stalled";
        case Result::stopped:
            return "stopped";
        case Result::rejected:
            return "rejected";
    }

    return {};
}

juce::String BenchPedal::describeResult() const
{
    const auto sent = getOutcome().messagesHandedOver;
    const auto where = " after message " + juce::String (sent) + " of " + juce::String (numMessages);

    switch (result)
    {
        case Result::busy:
            return "busy: another upload has the port; nothing was sent";
        case Result::notOpened:
            return "the port could not be opened; nothing was sent";
        case Result::disconnected:
            return "failed: the pedal was disconnected" + where;
        case Result::stalled:
            return juce::String ("failed: ") + BasicSysexProtocolClass::stalledWords + where;
        case Result::stopped:
            return "stopped" + where;
        case Result::rejected:
            // The pointer is not null here: resultOf() gives rejected only when there is a
            // simulated pedal.
            return "the simulated pedal did not accept the stream: " + simulated->getVerdict().describe();
        case Result::waiting:
        case Result::completed:
            break;
    }

    return nameOf (result);
}
