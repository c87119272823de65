#include "AlsaPortSocket.h"

#include "AlsaPortAddress.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#if JUCE_LINUX
    #include <alsa/asoundlib.h>
#endif

namespace
{
/** A USB device's sysfs name: the bus, '-', then the hub ports from the root hub down, '.' between. */
bool isUsbDeviceName (const juce::String& name)
{
    const auto bus = name.upToFirstOccurrenceOf ("-", false, false);
    const auto ports = juce::StringArray::fromTokens (name.fromFirstOccurrenceOf ("-", false, false), ".", "");

    if (bus.isEmpty() || ! bus.containsOnly ("0123456789") || ports.isEmpty())
        return false;

    return std::all_of (ports.begin(), ports.end(), [] (const juce::String& port)
                        { return port.isNotEmpty() && port.containsOnly ("0123456789"); });
}

int systemCardOf (int client)
{
#if JUCE_LINUX
    snd_seq_t* sequencer = nullptr;

    if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
        return -1;

    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca (&info);
    const auto card = snd_seq_get_any_client_info (sequencer, client, info) < 0 ? -1 : snd_seq_client_info_get_card (info);
    snd_seq_close (sequencer);
    return card;
#else
    juce::ignoreUnused (client);
    return -1;
#endif
}
} // namespace

AlsaPortSocket::AlsaPortSocket (juce::File sysfsRootToRead, CardOfClient cardOfClientToUse)
    : sysfsRoot (std::move (sysfsRootToRead))
    , cardOfClient (std::move (cardOfClientToUse))
{
}

AlsaPortSocket AlsaPortSocket::system()
{
    return { juce::File ("/sys"), systemCardOf };
}

juce::String AlsaPortSocket::ofPort (const juce::String& identifier) const
{
    const auto address = AlsaPortAddress::parse (identifier);

    if (! address.has_value())
        return {};

    const auto card = cardOfClient (address->client);
    return card < 0 ? juce::String() : ofCard (card);
}

juce::String AlsaPortSocket::ofCard (int card) const
{
    // The card's "device" link leads into the device tree, through the card's own link
    // whose ".." must be taken where it points: only the system resolves both.
    const auto link = sysfsRoot.getChildFile ("class/sound/card" + juce::String (card) + "/device");
    std::error_code error;
    const auto device = std::filesystem::canonical (std::filesystem::path (link.getFullPathName().toStdString()), error);

    if (error)
        return {};

    return usbDeviceIn (juce::String (device.string()));
}

juce::String AlsaPortSocket::usbDeviceIn (const juce::String& devicePath)
{
    const auto parts = juce::StringArray::fromTokens (devicePath, "/", "");
    const auto rootHub = std::find_if (parts.begin(), parts.end(), [] (const juce::String& part)
                                       { return part.startsWith ("usb") && part.substring (3).containsOnly ("0123456789") && part.length() > 3; });

    // The innermost device below the root hub: an interface ("1-1.2:1.0") is named after
    // its device, a hub's devices after the hub.
    juce::String device;

    for (auto part = rootHub; part != parts.end(); ++part)
        if (isUsbDeviceName (*part))
            device = *part;

    return device;
}
