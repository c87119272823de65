#include "MidiPortList.h"

#include <algorithm>

void MidiPortList::take (const juce::Array<juce::MidiDeviceInfo>& listed)
{
    names.clear();
    identifiers.clear();

    for (const auto& device : listed)
    {
        names.add (device.name);
        identifiers.add (device.identifier);
    }
}

bool MidiPortList::isSameAs (const juce::Array<juce::MidiDeviceInfo>& listed) const
{
    juce::StringArray listedNames, listedIdentifiers;

    for (const auto& device : listed)
    {
        listedNames.add (device.name);
        listedIdentifiers.add (device.identifier);
    }

    return listedNames == names && listedIdentifiers == identifiers;
}

std::vector<MidiPortList::Port> MidiPortList::getPorts() const
{
    std::vector<Port> ports;
    const auto shown = shownNames (names);
    ports.reserve ((size_t) shown.size());

    for (int i = 0; i < shown.size(); ++i)
        ports.push_back ({ i + 1, shown[i], identifiers[i], {} });

    return ports;
}

MidiPortList::Watch MidiPortList::watch (const juce::Array<juce::MidiDeviceInfo>& listed, bool isOpen, const juce::String& openIdentifier)
{
    const auto openDeviceMissing = isOpen
                                   && std::none_of (listed.begin(), listed.end(), [&openIdentifier] (const juce::MidiDeviceInfo& d)
                                                    { return d.identifier == openIdentifier; });

    // One read without the open device may be the system failing to list it once (the
    // sequencer busy), not the device leaving: that read is set aside, and the next one,
    // soon, decides. A refused send needs no second opinion (Tx marks it at once).
    missedReads = openDeviceMissing ? missedReads + 1 : 0;

    if (! openDeviceMissing)
        return Watch::listed;

    return missedReads < readsMissingForLoss ? Watch::missingOnce : Watch::gone;
}

juce::StringArray MidiPortList::shownNames (const juce::StringArray& deviceNames)
{
    juce::StringArray shown;

    for (int i = 0; i < deviceNames.size(); ++i)
    {
        int earlier = 0;

        for (int j = 0; j < i; ++j)
            earlier += deviceNames[j] == deviceNames[i] ? 1 : 0;

        shown.add (earlier == 0 ? deviceNames[i] : deviceNames[i] + " (" + juce::String (earlier + 1) + ")");
    }

    return shown;
}
