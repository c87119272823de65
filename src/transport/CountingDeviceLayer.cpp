/*
 * Wraps each output device the underlying layer opens in one that passes calls through and raises
 * the layer's counter after a successful send.
 */
#include "CountingDeviceLayer.h"

namespace
{
class CountingOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    CountingOutputDevice (std::unique_ptr<MidiDeviceLayer::OutputDevice> deviceToCount, std::atomic<int>& countToRaise)
        : device (std::move (deviceToCount))
        , count (countToRaise)
    {
    }

    // Only what the device took counts as sent.
    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        if (! device->sendMessageNow (message))
            return false;

        // Reached only after the device accepted the message: three sends with the second refused
        // raise the count by 2.
        ++count;
        return true;
    }

    // The pacing counts from where the device says a hand-over ends.
    bool sendWaitsUntilTaken() const override { return device->sendWaitsUntilTaken(); }

    bool hasStoppedTakingData() const override { return device->hasStoppedTakingData(); }
    Claim claimForUpload() override { return device->claimForUpload(); }
    // Claim and release reach the same wrapped device, which keeps whatever state links the two.
    void releaseAfterUpload() override { device->releaseAfterUpload(); }

private:
    std::unique_ptr<MidiDeviceLayer::OutputDevice> device;
    // Refers to the layer's own counter, so a second device continues the total instead of
    // starting at 0.
    std::atomic<int>& count;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CountingOutputDevice)
};
} // namespace

CountingDeviceLayer::CountingDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToCount)
    : ForwardingDeviceLayer (std::move (devicesToCount))
{
}

std::unique_ptr<MidiDeviceLayer::OutputDevice> CountingDeviceLayer::openOutputDevice (const juce::String& identifier)
{
    // A failed open stays null rather than becoming a wrapper around nothing.
    if (auto device = ForwardingDeviceLayer::openOutputDevice (identifier))
        return std::make_unique<CountingOutputDevice> (std::move (device), messagesSent);

    return nullptr;
}
