#include "support/TemporaryFolder.h"
#include "transport/linux/AlsaPortSocket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

// Where a sequencer port's pedal is plugged in, read from a sysfs tree the test lays out as
// the kernel does: /sys/class/sound/cardN a link into the device tree, and the card's own
// "device" link, relative, to the device the card belongs to.

namespace
{
/** A sysfs tree in a temporary folder, with cards as the kernel links them. */
class FakeSysfs final
{
public:
    /** Card number card belonging to the device at devicePath, below devices/ ("pci0000:00/.../1-1.2:1.0"). */
    bool addCard (int card, const juce::String& devicePath) const
    {
        const auto name = "card" + juce::String (card);
        const auto cardFolder = root().getChildFile ("devices/" + devicePath + "/sound/" + name);
        return cardFolder.createDirectory()
               && link ("../../../" + devicePath.fromLastOccurrenceOf ("/", false, false), cardFolder.getChildFile ("device"))
               && link ("../../devices/" + devicePath + "/sound/" + name, classLink (card));
    }

    /** A card whose link leads nowhere (its device went while the link was read). */
    bool addBrokenCard (int card) const { return link ("../../devices/gone/sound/card" + juce::String (card), classLink (card)); }

    /** A card without a device of its own. */
    bool addCardWithoutDevice (int card) const
    {
        const auto cardFolder = root().getChildFile ("devices/virtual/sound/card" + juce::String (card));
        return cardFolder.createDirectory() && link ("../../devices/virtual/sound/card" + juce::String (card), classLink (card));
    }

    const juce::File& root() const { return folder.getFolder(); }

private:
    juce::File classLink (int card) const { return root().getChildFile ("class/sound/card" + juce::String (card)); }

    static bool link (const juce::String& target, const juce::File& at)
    {
        std::error_code error;
        at.getParentDirectory().createDirectory();
        std::filesystem::create_symlink (target.toStdString(), at.getFullPathName().toStdString(), error);
        return ! error;
    }

    TemporaryFolder folder { "firmflow-sysfs" };
};
} // namespace

TEST (AlsaPortSocket, IsTheUsbDeviceBehindThePortsCardAndNothingForAnyOtherPort)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "sysfs is Linux's; its links need a system that makes them";
   #endif

    enum class Card
    {
        at, // the card belongs to the device at path
        none, // the port's client has no card (a program's port, Midi Through)
        broken, // the card's link leads nowhere
        withoutDevice
    };

    const struct Case
    {
        const char* name;
        Card card;
        juce::String path;
        juce::String socket;
    } cases[] = {
        { "a USB card on a hub's port 2", Card::at, "pci0000:00/0000:00:14.0/usb1/1-1/1-1.2/1-1.2:1.0", "1-1.2" },
        { "a USB card on a hub on a hub", Card::at, "pci0000:00/0000:00:14.0/usb3/3-2/3-2.4/3-2.4.1/3-2.4.1:1.0", "3-2.4.1" },
        { "a USB card on the computer's own port", Card::at, "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0", "1-1" },
        { "a USB card on bus 12, port 10", Card::at, "pci0000:00/0000:00:0d.0/usb12/12-10/12-10:1.0", "12-10" },
        { "the guest's virtual USB controller", Card::at, "platform/dummy_hcd.2/usb3/3-1/3-1:1.0", "3-1" },
        { "a card on the PCI bus", Card::at, "pci0000:00/0000:00:1f.3", {} },
        { "a virtual raw MIDI card", Card::at, "platform/snd_virmidi.0", {} },
        { "the device side of a USB gadget", Card::at, "platform/dummy_udc.0/gadget.0", {} },
        { "no card", Card::none, {}, {} },
        { "a broken link", Card::broken, {}, {} },
        { "a card without a device", Card::withoutDevice, {}, {} },
    };

    const FakeSysfs sysfs;
    std::map<int, int> cardOfClient;
    int card = 0;

    for (const auto& c : cases)
    {
        const auto client = 20 + 4 * card;

        const auto laidOut = (c.card == Card::at && sysfs.addCard (card, c.path))
                             || (c.card == Card::broken && sysfs.addBrokenCard (card))
                             || (c.card == Card::withoutDevice && sysfs.addCardWithoutDevice (card))
                             || c.card == Card::none;
        ASSERT_TRUE (laidOut) << c.name;

        cardOfClient[client] = c.card == Card::none ? -1 : card;
        ++card;
    }

    const AlsaPortSocket sockets (sysfs.root(), [&cardOfClient] (int client)
                                  { return cardOfClient.count (client) != 0 ? cardOfClient.at (client) : -1; });

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (sockets.ofPort (juce::String (20 + 4 * (int) i) + "-0"), c.socket) << c.name;
    }
}

TEST (AlsaPortSocket, TakesOnlyAlsaIdentifiersAndCardsThatAreThere)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "sysfs is Linux's; its links need a system that makes them";
   #endif

    const FakeSysfs sysfs;
    ASSERT_TRUE (sysfs.addCard (1, "pci0000:00/0000:00:14.0/usb1/1-1/1-1.2/1-1.2:1.0"));
    int asked = 0;
    const AlsaPortSocket sockets (sysfs.root(), [&asked] (int)
                                  { ++asked; return 1; });

    for (const auto* identifier : { "firmflow-simulated-pedal", "", "24", "24-", "-0", "x24-0", "\\\\?\\usb#vid_1209&pid_5f0a#0001#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global" })
        EXPECT_EQ (sockets.ofPort (identifier), juce::String()) << identifier;

    EXPECT_EQ (asked, 0) << "the sequencer is asked only about a \"client-port\" identifier";
    EXPECT_EQ (sockets.ofCard (7), juce::String()) << "a card that is not there";
}
