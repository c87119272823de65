#include "WinMidiSocket.h"

juce::String WinMidiSocket::ofIdentifier (const juce::String& identifier)
{
    // A path as the list keeps it: in lower case, with "|name" where ports of one device
    // share it, or " [k of n]" where nothing else tells devices apart.
    const auto path = identifier.upToFirstOccurrenceOf ("|", false, false).upToFirstOccurrenceOf (" [", false, false);
    return ofInterfacePath (path);
}

juce::String WinMidiSocket::ofInterfacePath (const juce::String& path)
{
    // "\\?\" then the device's instance path with '#' for '\': the enumerator ("usb"), the
    // hardware id ("vid_1209&pid_5f0a", with "&mi_00" for an interface of a composite
    // device), the instance, then the interface class and its reference.
    const auto parts = juce::StringArray::fromTokens (path, "#", "");

    if (parts.size() < 4 || ! parts[0].equalsIgnoreCase ("\\\\?\\usb") || ! parts[1].startsWithIgnoreCase ("vid_"))
        return {};

    return parts[2].toLowerCase();
}
