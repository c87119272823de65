/*
 * Keeps one receiver for the whole program in a function-local static, created on first use, so
 * connect and tell share it.
 */
#include "FirmwareNotice.h"

namespace
{
FirmwareNotice::Receiver& receiver()
{
    static FirmwareNotice::Receiver connected;
    return connected;
}
} // namespace

void FirmwareNotice::connect (Receiver newReceiver)
{
    receiver() = std::move (newReceiver);
}

void FirmwareNotice::tell (const juce::String& title, const juce::String& message)
{
    if (const auto& connected = receiver())
        connected (title, message);
}
