#include "SimulatedPedalDeviceLayer.h"

#include "SystemMidiDeviceLayer.h"

namespace
{
/**
    The open pedal: each message reaches the model as it is sent, timed from its hand-over
    (the message's time stamp, on the toolkit's high-resolution millisecond counter) where the
    transport stamped it. Pacing counts from the hand-over, so the time the sender then spends
    before the message gets here (building it, or being held up by a busy machine) must not
    shorten the gap that the model sees.
*/
class PedalOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit PedalOutputDevice (std::shared_ptr<SimulatedPedal> pedalToFeed)
        : pedal (std::move (pedalToFeed)) {}

    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        // Unplugged, the pedal is gone: the system refuses what is sent to it.
        if (! pedal->isPlugged())
            return false;

        auto arrival = SimulatedPedal::Clock::now();

        if (message.getTimeStamp() > 0.0)
        {
            const auto sinceHandOver = juce::jmax (0.0, juce::Time::getMillisecondCounterHiRes() - message.getTimeStamp());
            arrival -= std::chrono::duration_cast<SimulatedPedal::Clock::duration> (std::chrono::duration<double, std::milli> (sinceHandOver));
        }

        pedal->receive (message.getRawData(), (std::size_t) message.getRawDataSize(), arrival);
        return true;
    }

    // As a hardware port that other programs hold: the upload still goes out, shared with them.
    Claim claimForUpload() override
    {
        const auto others = pedal->getOtherPrograms();
        return { others.isEmpty(), others };
    }

private:
    std::shared_ptr<SimulatedPedal> pedal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalOutputDevice)
};
} // namespace

SimulatedPedalDeviceLayer::SimulatedPedalDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToExtend, std::shared_ptr<SimulatedPedal> pedalToOffer)
    : SimulatedPedalDeviceLayer (std::move (devicesToExtend), std::vector<std::shared_ptr<SimulatedPedal>> { std::move (pedalToOffer) })
{
}

SimulatedPedalDeviceLayer::SimulatedPedalDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToExtend, std::vector<std::shared_ptr<SimulatedPedal>> pedalsToOffer)
    : ForwardingDeviceLayer (std::move (devicesToExtend))
    , pedals (std::move (pedalsToOffer))
{
    jassert (! pedals.empty() && std::find (pedals.begin(), pedals.end(), nullptr) == pedals.end());
}

std::unique_ptr<MidiDeviceLayer> SimulatedPedalDeviceLayer::onToolkitMidi (std::shared_ptr<SimulatedPedal> pedalToOffer)
{
    return onToolkitMidi (std::vector<std::shared_ptr<SimulatedPedal>> { std::move (pedalToOffer) });
}

std::unique_ptr<MidiDeviceLayer> SimulatedPedalDeviceLayer::onToolkitMidi (std::vector<std::shared_ptr<SimulatedPedal>> pedalsToOffer)
{
    // The program's own way to try a pedal pulled mid-update, or one that opens late, in the
    // window and on the command line.
    auto& first = *pedalsToOffer.front();

    if (const auto after = juce::SystemStats::getEnvironmentVariable (unplugAfterVariable, {}).getIntValue(); after > 0)
        first.unplugAfter (after);

    if (const auto after = juce::SystemStats::getEnvironmentVariable (opensAfterVariable, {}).getIntValue(); after > 0)
        first.opensOnlyAfter (after);

    if (const auto others = juce::SystemStats::getEnvironmentVariable (sharedWithVariable, {}); others.isNotEmpty())
        first.connectOtherPrograms (juce::StringArray::fromTokens (others, ",", ""));

    auto layer = std::make_unique<SimulatedPedalDeviceLayer> (std::make_unique<SystemMidiDeviceLayer>(), std::move (pedalsToOffer));
    layer->setSockets (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable (socketsVariable, {}), ",", ""));
    return layer;
}

juce::String SimulatedPedalDeviceLayer::identifierOf (int k)
{
    return k == 1 ? juce::String (deviceIdentifier) : juce::String (deviceIdentifier) + "-" + juce::String (k);
}

juce::Array<juce::MidiDeviceInfo> SimulatedPedalDeviceLayer::getOutputDevices()
{
    auto list = ForwardingDeviceLayer::getOutputDevices();

    for (size_t i = 0; i < pedals.size(); ++i)
        if (pedals[i]->isPlugged())
            list.add (juce::MidiDeviceInfo (deviceName, identifierOf ((int) i + 1)));

    return list;
}

juce::String SimulatedPedalDeviceLayer::getOutputSocket (const juce::String& identifier)
{
    for (size_t i = 0; i < pedals.size(); ++i)
        if (identifier == identifierOf ((int) i + 1))
            return sockets[(int) i].trim();

    return ForwardingDeviceLayer::getOutputSocket (identifier);
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> SimulatedPedalDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    for (size_t i = 0; i < pedals.size(); ++i)
        if (identifier == identifierOf ((int) i + 1))
            return pedals[i]->canBeOpened() ? std::make_unique<PedalOutputDevice> (pedals[i]) : nullptr;

    return ForwardingDeviceLayer::openOutputDevice (identifier);
}
