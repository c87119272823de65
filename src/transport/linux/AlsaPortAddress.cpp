#include "AlsaPortAddress.h"

std::optional<AlsaPortAddress> AlsaPortAddress::parse (const juce::String& identifier)
{
    const auto client = identifier.upToFirstOccurrenceOf ("-", false, false);
    const auto port = identifier.fromFirstOccurrenceOf ("-", false, false);

    // Other systems' identifiers (winmm's names, the simulated pedal's) never look like this.
    if (client.isEmpty() || port.isEmpty() || ! client.containsOnly ("0123456789") || ! port.containsOnly ("0123456789"))
        return std::nullopt;

    return AlsaPortAddress { client.getIntValue(), port.getIntValue() };
}
