/*
 * Drives a MidiInterfaceClass over a fake device layer and checks what its selectors show, which
 * devices it opens and closes in which order, when it broadcasts, and how bytes pass through Tx
 * and Rx. The fixture gives the fake to the transport but keeps a raw pointer to it, so a test can
 * alter the device list or read the event log while the transport lives. Selector notifications
 * and broadcasts travel by the message loop, so results are checked after pumping it. The first
 * pump delivers the broadcast of the initial "(Disconnected)" choice, which the later counts
 * include.
 */
#include "support/FakeMidiDeviceLayer.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

namespace
{
// Notes the connection state at the moment a broadcast arrives, because a listener that asks
// IsConnected() from its callback must already see the new state.
struct BroadcastCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        sources.push_back (source);
        connectedWhenCalled.push_back (transport->IsConnected());
    }

    // Must point at the living transport before the message loop runs, since the callback
    // dereferences it unchecked.
    MidiInterfaceClass* transport = nullptr;
    std::vector<juce::ChangeBroadcaster*> sources;
    std::vector<bool> connectedWhenCalled;
};

// One row of a selector's menu, separators included, so that a test can compare a whole menu with
// one expected list.
struct Item
{
    juce::String text; // empty for a separator
    int id = 0;

    bool operator== (const Item& other) const { return text == other.text && id == other.id; }
};

// Found by GoogleTest when a comparison fails, so that the message shows rows such as "Pedal A #1"
// instead of raw bytes.
std::ostream& operator<< (std::ostream& out, const Item& item)
{
    return out << (item.text.isEmpty() ? "<separator>" : item.text.toStdString()) << " #" << item.id;
}

// Id 0 cannot clash with a real row, since a ComboBox keeps 0 for "nothing selected".
const Item separator { {}, 0 };

// Searches direct children only and returns null when none has the name, which is how the tests
// see that a selector is not offered.
juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;

    return nullptr;
}

/** A transport on a fake device list, with a listener counting its broadcasts. */
class MidiInterface : public ::testing::Test
{
protected:
    void build (bool output, bool input, juce::StringArray outputNames, juce::StringArray inputNames = {})
    {
        // The raw pointer has to be taken before the move: afterwards the local unique_ptr is
        // empty and the transport owns the fake.
        auto fake = std::make_unique<FakeMidiDeviceLayer> (outputNames, inputNames);
        devices = fake.get();
        prepare (std::move (fake), output, input);
    }

    void prepare (std::unique_ptr<MidiDeviceLayer> layer, bool output, bool input)
    {
        // Assigning here destroys a transport from an earlier round, and its fake with it, so
        // pointers taken from that round are no longer valid.
        transport = std::make_unique<MidiInterfaceClass> (output, input, std::move (layer));
        listener.transport = transport.get();
        // Registering after construction still catches the initial broadcast, because that one
        // waits for the message loop.
        transport->addChangeListener (&listener);
    }

    void TearDown() override
    {
        // Tests also call this by hand before rebuilding, and some have reset the transport by the
        // time the framework calls it, hence the null check. The listener is declared after the
        // transport and so is destroyed first; it has to be detached before that.
        if (transport != nullptr)
            transport->removeChangeListener (&listener);
    }

    juce::ComboBox* outputSelector() { return dynamic_cast<juce::ComboBox*> (childNamed (*transport, MidiInterfaceClass::outputSelectorName)); }
    juce::ComboBox* inputSelector() { return dynamic_cast<juce::ComboBox*> (childNamed (*transport, MidiInterfaceClass::inputSelectorName)); }

    /** Chooses an item as the user does: the selection changes and the notification follows on the message loop. */
    void choose (juce::ComboBox* selector, int id)
    {
        // A ComboBox sends nothing when the id is already selected, so this cannot be used to
        // choose the same item twice.
        selector->setSelectedId (id, juce::sendNotificationAsync);
        pumpMessages();
    }

    static std::vector<Item> items (juce::ComboBox* selector)
    {
        std::vector<Item> result;

        // Walks the menu itself because getNumItems() leaves separators out of its count.
        for (juce::PopupMenu::MenuItemIterator it (*selector->getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back (item.isSeparator ? separator : Item { item.text, item.itemID });
        }

        return result;
    }

    size_t broadcasts() const { return listener.sources.size(); }

    FakeMidiDeviceLayer* devices = nullptr; // owned by the transport
    std::unique_ptr<MidiInterfaceClass> transport;
    BroadcastCounter listener;
};

// Builds a well-formed SysEx message of at least two bytes: 0xF0, then data bytes of seven bits,
// then 0xF7. A length of 5 with seed 0 gives F0 01 02 03 F7; another seed shifts the data, so that
// mixed-up messages compare unequal.
std::vector<juce::uint8> sysex (size_t length, juce::uint8 seed = 0)
{
    std::vector<juce::uint8> bytes (length);
    bytes.front() = 0xF0;

    // Written as i + 1 < length so that the last place is left for 0xF7 without subtracting from
    // an unsigned length.
    for (size_t i = 1; i + 1 < length; ++i)
        bytes[i] = (juce::uint8) ((i + seed) & 0x7F);

    bytes.back() = 0xF7;
    return bytes;
}
} // namespace

TEST_F (MidiInterface, WithoutDevicesOffersOnlyDisconnectedWithIdOneAndNoSeparator)
{
    build (true, false, {});

    ASSERT_NE (outputSelector(), nullptr);
    // "(Disconnected)" takes the id after the last device, so with no devices it is 0 + 1 = 1.
    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 1 } }));
    EXPECT_EQ (outputSelector()->getSelectedId(), 1);

    pumpMessages();
    EXPECT_EQ (broadcasts(), 1u);
    EXPECT_FALSE (transport->IsConnected());
    // Delivering the initial choice must not open or close a device.
    EXPECT_TRUE (devices->events().isEmpty());
}

TEST_F (MidiInterface, TwoDevicesFollowDisconnectedAndASeparatorAndTheStartIsOneClosedBroadcast)
{
    build (true, false, { "Pedal A", "Pedal B" });

    // Device ids are list positions plus one and "(Disconnected)" follows them as 2 + 1 = 3,
    // although it is shown first.
    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 3 }, separator, { "Pedal A", 1 }, { "Pedal B", 2 } }));
    EXPECT_EQ (outputSelector()->getText(), "(Disconnected)");
    EXPECT_EQ (broadcasts(), 0u); // the initial choice is delivered by the message loop

    pumpMessages();
    ASSERT_EQ (broadcasts(), 1u);
    // The source must be the transport itself, not one of its widgets, as listeners may compare
    // the pointer.
    EXPECT_EQ (listener.sources[0], static_cast<juce::ChangeBroadcaster*> (transport.get()));
    EXPECT_FALSE (listener.connectedWhenCalled[0]);
    EXPECT_TRUE (devices->events().isEmpty());
}

TEST_F (MidiInterface, WidgetsCarryTheirNamesAndCaptionsAsChildrenOfTheTransport)
{
    build (true, true, { "Out" }, { "In" });

    ASSERT_NE (outputSelector(), nullptr);
    ASSERT_NE (inputSelector(), nullptr);
    // Two selectors and two captions; a further child would also upset the layout test, which
    // finds captions by child index.
    EXPECT_EQ (transport->getNumChildComponents(), 4);

    juce::StringArray captions;
    // Tells the captions apart by the selector they are attached to, so swapped texts would fail
    // even though both are present.
    for (auto* child : transport->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            captions.add (label->getText() + (label->getAttachedComponent() == outputSelector() ? " (output)" : " (input)"));

    EXPECT_EQ (captions.joinIntoString ("|"), "Select an output device: (output)|Select an input device: (input)");
}

TEST_F (MidiInterface, ChoosingADeviceOpensItsListPositionAndBroadcasts)
{
    build (true, false, { "Pedal A", "Pedal B" });
    pumpMessages();

    choose (outputSelector(), 2);

    // Id 2 is list position 1, which the fake names "out-1".
    EXPECT_EQ (devices->events(), juce::StringArray ("open out-1"));
    EXPECT_TRUE (transport->IsConnected());
    // One broadcast from the start and one from the choice.
    ASSERT_EQ (broadcasts(), 2u);
    EXPECT_TRUE (listener.connectedWhenCalled[1]);
}

TEST_F (MidiInterface, ARepeatedNotificationForTheChosenItemReopensItAndBroadcastsAgain)
{
    build (true, false, { "Pedal A", "Pedal B" });
    pumpMessages();
    choose (outputSelector(), 2);

    // Calls the callback directly, since selecting the item that is already selected would send no
    // notification.
    transport->comboBoxChanged (outputSelector());
    pumpMessages();

    // The old handle is closed before the same port is opened again: a port that admits one client
    // would otherwise refuse the second open.
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-1", "close out-1", "open out-1" }));
    EXPECT_TRUE (transport->IsConnected());
    EXPECT_EQ (broadcasts(), 3u);
}

TEST_F (MidiInterface, ThePreviousDeviceIsClosedBeforeTheNextOpensAndDisconnectedClosesIt)
{
    build (true, false, { "Pedal A", "Pedal B" });
    pumpMessages();
    choose (outputSelector(), 1);
    choose (outputSelector(), 2);
    choose (outputSelector(), 3);

    // Id 3 is "(Disconnected)" here, so the last choice adds a close and no open.
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-0", "close out-0", "open out-1", "close out-1" }));
    EXPECT_FALSE (transport->IsConnected());
    EXPECT_EQ (broadcasts(), 4u);
    // The flags follow the start, the two devices and the disconnection. Moving from one device to
    // the next gives no extra "false" in between, because close and open happen before the
    // broadcast goes out.
    EXPECT_EQ (listener.connectedWhenCalled, (std::vector<bool> { false, true, true, false }));
}

TEST_F (MidiInterface, ADeviceThatFailsToOpenLeavesItDisconnectedButStillBroadcasts)
{
    build (true, false, { "Pedal A", "Busy" });
    // Set after building but before the choice, as the fake is asked to open the device only then.
    devices->failingIdentifiers.add ("out-1");
    pumpMessages();
    choose (outputSelector(), 1);

    choose (outputSelector(), 2);

    // The working device is closed before the new one is tried, so a failed open leaves nothing
    // open rather than falling back to "out-0".
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-0", "close out-0", "fail out-1" }));
    EXPECT_FALSE (transport->IsConnected());
    EXPECT_EQ (outputSelector()->getText(), "Busy"); // the selector shows the choice all the same
    ASSERT_EQ (broadcasts(), 3u);
    EXPECT_FALSE (listener.connectedWhenCalled.back());
}

TEST_F (MidiInterface, ADeviceIsOpenedByTheIdentifierListedAtTheLatestReadOfTheList)
{
    build (true, false, { "Pedal A", "Pedal B" });
    // Changes the system's list without a refresh, so the selector still shows the two devices
    // read at construction.
    devices->outputs.insert (0, juce::MidiDeviceInfo ("Plugged in later", "out-9"));

    choose (outputSelector(), 1);

    EXPECT_EQ (items (outputSelector()).size(), 4u);
    // Id 1 means "Pedal A" as the user saw it. Looking the position up in the current list would
    // have opened "out-9" instead.
    EXPECT_EQ (devices->events(), juce::StringArray ("open out-0"));
}

TEST_F (MidiInterface, SetOutputDeviceOpensAtOnceAndTheSelectorsNotificationOpensAgain)
{
    build (true, false, { "Pedal A", "Pedal B" });
    pumpMessages();

    transport->setOutputDevice (2);

    // Checked before pumping: the open happens inside setOutputDevice, so a caller can send
    // straight after it returns.
    EXPECT_EQ (devices->events(), juce::StringArray ("open out-1"));
    EXPECT_TRUE (transport->IsConnected());
    EXPECT_EQ (outputSelector()->getSelectedId(), 2);

    pumpMessages();
    // The selector's own notification arrives later and is handled like a repeated choice, which
    // closes and reopens the port.
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-1", "close out-1", "open out-1" }));
    // A ChangeBroadcaster merges messages that are still pending, so this is the initial one plus
    // one for both opens.
    EXPECT_EQ (broadcasts(), 2u); // the immediate one and the reopening's arrive as one
    EXPECT_TRUE (transport->IsConnected());
}

TEST_F (MidiInterface, SetDeviceDoesNothingWithoutThatSelector)
{
    build (false, false, { "Pedal A" }, { "Keys" });

    transport->setOutputDevice (1);
    transport->setInputDevice (1);
    pumpMessages();

    EXPECT_TRUE (devices->events().isEmpty());
    // With no direction offered there is not even an initial broadcast.
    EXPECT_EQ (broadcasts(), 0u);
    EXPECT_EQ (transport->getNumChildComponents(), 0);
}

TEST_F (MidiInterface, InputDevicesAreStartedWhenOpenedAndStoppedBeforeTheyClose)
{
    build (false, true, {}, { "Keys", "Pads" });
    pumpMessages();
    ASSERT_EQ (outputSelector(), nullptr);
    EXPECT_EQ (items (inputSelector()), (std::vector<Item> { { "(Disconnected)", 3 }, separator, { "Keys", 1 }, { "Pads", 2 } }));

    choose (inputSelector(), 2);
    EXPECT_TRUE (transport->IsConnected());
    choose (inputSelector(), 3);

    // Input needs a start after the open before messages flow, and a stop before the close so that
    // no callback runs on a closing device.
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open in-1", "start in-1", "stop in-1", "close in-1" }));
    EXPECT_FALSE (transport->IsConnected());
    EXPECT_EQ (broadcasts(), 3u);
}

// Runs through the combinations of offered directions and choices; a direction that is not offered
// does not count against the connection.
TEST_F (MidiInterface, IsConnectedWhenEveryOfferedDirectionHasAnOpenDevice)
{
    struct Case
    {
        bool output, input;
        int outputChoice, inputChoice; // 0: leave disconnected
        bool connected;
    };

    // The last row guards the empty case: with no direction offered the answer is false, not true
    // for want of anything missing.
    const Case cases[] = {
        { true, true, 1, 1, true },
        { true, true, 1, 0, false },
        { true, true, 0, 1, false },
        { true, false, 1, 0, true },
        { true, false, 0, 0, false },
        { false, true, 0, 1, true },
        { false, true, 0, 0, false },
        { false, false, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        // Detaches the listener from the previous round's transport before build() replaces it; in
        // the first round there is none and this does nothing.
        TearDown();
        build (c.output, c.input, { "Out" }, { "In" });

        if (c.outputChoice != 0)
            transport->setOutputDevice (c.outputChoice);

        if (c.inputChoice != 0)
            transport->setInputDevice (c.inputChoice);

        pumpMessages();
        EXPECT_EQ (transport->IsConnected(), c.connected)
            << "output " << c.output << " input " << c.input << " chosen " << c.outputChoice << "/" << c.inputChoice;
    }
}

// A selector takes 50 pixels of height, 20 for the caption and 30 for the box, so the second box
// starts at 50 + 20 = 70. With no selector the height is still 50.
TEST_F (MidiInterface, PreferredHeightAndLayoutFollowTheSelectorsOffered)
{
    struct Case
    {
        bool output, input;
        int height;
        std::vector<juce::Rectangle<int>> bounds; // output selector, then input selector
    };

    const Case cases[] = {
        { true, false, 50, { { 0, 20, 300, 30 } } },
        { false, true, 50, { { 0, 20, 300, 30 } } },
        { true, true, 100, { { 0, 20, 300, 30 }, { 0, 70, 300, 30 } } },
        { false, false, 50, {} },
    };

    for (const auto& c : cases)
    {
        TearDown();
        build (c.output, c.input, { "Out" }, { "In" });
        // Keeps the height the transport chose for itself and sets only the width, which triggers
        // the layout.
        transport->setBounds (0, 0, 300, transport->getHeight());

        EXPECT_EQ (transport->getHeight(), c.height);

        std::vector<juce::Rectangle<int>> bounds;
        for (auto* selector : { outputSelector(), inputSelector() })
        {
            // A selector that is not offered adds no bounds, which is why the expected list is
            // shorter or empty in those cases.
            if (selector == nullptr)
                continue;

            bounds.push_back (selector->getBounds());

            // The caption sits directly above its selector, as wide as it.
            auto* caption = dynamic_cast<juce::Label*> (transport->getChildComponent (transport->getIndexOfChildComponent (selector) + 1));
            // Relies on the caption being the child right after its selector; adding the children
            // in another order fails here.
            ASSERT_NE (caption, nullptr);
            EXPECT_EQ (caption->getBottom(), selector->getY());
            EXPECT_EQ (caption->getWidth(), 300);
        }

        EXPECT_EQ (bounds, c.bounds) << "output " << c.output << " input " << c.input;
    }
}

TEST_F (MidiInterface, TxSendsTheBytesAsOneMessageAndReturnsZero)
{
    build (true, false, { "Pedal" });
    auto message = sysex (599);

    // Returns 0 although nothing goes out, so the check of sent() below is what tells the two
    // apart. A transport whose device was lost answers txDeviceLost instead.
    EXPECT_EQ (transport->Tx (message.data(), message.size()), 0); // nothing open: nothing sent
    EXPECT_TRUE (devices->sent().empty());

    choose (outputSelector(), 1);
    EXPECT_EQ (transport->Tx (message.data(), message.size()), 0);

    const auto sent = devices->sent();
    // The 599 bytes must reach the device whole; splitting them would show as more than one entry.
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].identifier, "out-0");
    EXPECT_EQ (sent[0].bytes, message);
}

TEST_F (MidiInterface, TxHandsOverBytesThatAreNotOneMidiMessageUnchanged)
{
    build (true, false, { "Pedal" });
    choose (outputSelector(), 1);
    std::vector<juce::uint8> chunk (64);
    // Gives 0, 5, 10 and so on, wrapping at 256: the chunk starts without a status byte, holds
    // 0xF0 in the middle (48 * 5 = 240) and has no closing 0xF7. Code that parsed or trimmed
    // messages would alter it.
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = (juce::uint8) (i * 5);

    EXPECT_EQ (transport->Tx (chunk.data(), chunk.size()), 0);

    ASSERT_EQ (devices->sent().size(), 1u);
    EXPECT_EQ (devices->sent()[0].bytes, chunk);
}

// Starts with the one input open and started, so that delivered bytes reach the ring.
// "(Disconnected)" has id 2 here.
class MidiInterfaceRx : public MidiInterface
{
protected:
    void SetUp() override
    {
        build (false, true, {}, { "Keys" });
        choose (inputSelector(), 1);
    }

    void receive (const std::vector<juce::uint8>& bytes)
    {
        // The fake reports whether a started input took the message, so a lost delivery fails here
        // and not later as a puzzling empty read.
        ASSERT_TRUE (devices->deliver ("in-0", juce::MidiMessage (bytes.data(), (int) bytes.size())));
    }

    std::vector<juce::uint8> read (unsigned long capacity)
    {
        // One spare byte lets buffer[count] be read even when Rx fills the whole capacity. The
        // filler 0xEE cannot occur in a message from sysex(), whose data stays below 0x80, so an
        // overwrite shows.
        std::vector<juce::uint8> buffer (capacity + 1, 0xEE);
        const auto count = transport->Rx (buffer.data(), capacity);
        EXPECT_EQ (buffer[count], 0xEE) << "Rx wrote past the bytes it reported";
        // Cuts off the filler, leaving exactly what Rx reported.
        buffer.resize (count);
        return buffer;
    }
};

TEST_F (MidiInterfaceRx, ReturnsReceivedBytesOldestFirstUpToTheCapacity)
{
    const auto message = sysex (10);
    receive (message);

    // Takes 4 of the 10 bytes; the other 6 must wait for the next read, and a third read finds
    // nothing.
    EXPECT_EQ (read (4), std::vector<juce::uint8> (message.begin(), message.begin() + 4));
    EXPECT_EQ (read (100), std::vector<juce::uint8> (message.begin() + 4, message.end()));
    EXPECT_TRUE (read (100).empty());
}

TEST_F (MidiInterfaceRx, KeepsUnreadBytesWhileNoInputIsOpen)
{
    const auto message = sysex (10);
    receive (message);

    choose (inputSelector(), 2); // "(Disconnected)"
    // With no input open Rx reports nothing, but the bytes stay in the ring and come back once an
    // input is open again.
    EXPECT_TRUE (read (100).empty());

    choose (inputSelector(), 1);
    EXPECT_EQ (read (100), message);
}

TEST_F (MidiInterfaceRx, KeepsOrderAcrossTheEndOfTheRing)
{
    // 200 + 200 bytes run the positions past 255 and back to the ring's start.
    for (const juce::uint8 seed : std::initializer_list<juce::uint8> { 0, 50, 100 })
    {
        // With positions counted modulo 256, the second round runs from 200 round to 144 and the
        // third from 144 round to 88. The seeds differ, so stale bytes from an earlier round would
        // not match.
        const auto message = sysex (200, seed);
        receive (message);
        EXPECT_EQ (read (150), std::vector<juce::uint8> (message.begin(), message.begin() + 150));
        EXPECT_EQ (read (150), std::vector<juce::uint8> (message.begin() + 150, message.end()));
    }
}

TEST_F (MidiInterfaceRx, WhenFullDropsNewBytesAndKeepsTheUnreadOnes)
{
    const auto first = sysex (200, 1);
    const auto second = sysex (100, 2);
    receive (first);
    receive (second); // only 55 of these fit: the ring holds at most 255 unread bytes

    // 200 + 55 = 255, so the second message is cut short and its 0xF7 is missing. Readers must
    // cope with a SysEx that does not end.
    auto expected = first;
    expected.insert (expected.end(), second.begin(), second.begin() + 55);
    EXPECT_EQ (read (1000), expected);

    // Once read, there is room again.
    const auto third = sysex (20, 3);
    receive (third);
    EXPECT_EQ (read (1000), third);
}

TEST_F (MidiInterfaceRx, MessagesArriveOnlyWhileTheInputIsStarted)
{
    choose (inputSelector(), 2);
    const auto message = sysex (10);

    // The input was closed by the choice above, so the fake has no started device to give the
    // message to.
    EXPECT_FALSE (devices->deliver ("in-0", juce::MidiMessage (message.data(), (int) message.size())));
}

TEST_F (MidiInterface, DestructionClosesTheInputBeforeTheOutput)
{
    build (true, true, { "Out" }, { "In" });
    choose (outputSelector(), 1);
    choose (inputSelector(), 1);
    // Taken while the fake is alive: the record is held separately and can still be read after the
    // transport has destroyed the fake, when the devices pointer is no longer valid.
    const auto record = devices->getRecord();
    // Remembers how many events came from opening, so the comparison below covers only those of
    // the destruction.
    const auto opened = record->events().size();

    // Detaches the listener first, since the transport is about to go; the framework's later call
    // then finds a null transport.
    TearDown();
    transport.reset();

    const auto events = record->events();
    EXPECT_EQ (juce::StringArray (events.begin() + opened, events.size() - opened),
               juce::StringArray ({ "stop in-0", "close in-0", "close out-0" }));
}

// The list follows the system: devices come and go while the program runs.

TEST_F (MidiInterface, TheListFollowsDevicesThatComeAndGoAndTheChoiceStaysWithItsDevice)
{
    build (true, false, { "Pedal A", "Pedal B" });
    pumpMessages();
    choose (outputSelector(), 2); // Pedal B, out-1
    const auto broadcastsBefore = broadcasts();

    // Plugged in before the chosen one: the ids follow the list, the choice follows its device.
    devices->outputs.insert (0, juce::MidiDeviceInfo ("Keyboard", "out-9"));
    transport->refreshOutputDevices();
    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 4 }, separator, { "Keyboard", 1 }, { "Pedal A", 2 }, { "Pedal B", 3 } }));
    // The id moves from 2 to 3 because the keyboard took position 0, while the chosen device is
    // still "out-1".
    EXPECT_EQ (outputSelector()->getSelectedId(), 3);

    // Another one goes.
    devices->outputs.remove (1);
    transport->refreshOutputDevices();
    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 3 }, separator, { "Keyboard", 1 }, { "Pedal B", 2 } }));
    EXPECT_EQ (outputSelector()->getSelectedId(), 2);

    // Neither touched the open device nor told the listeners anything.
    pumpMessages();
    EXPECT_EQ (broadcasts(), broadcastsBefore);
    // Renumbering must not pass through the selection callback, which would close and reopen the
    // port.
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-1" }));
    auto message = sysex (5);
    EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txHandedOver);
    EXPECT_EQ (devices->sent().back().identifier, "out-1");

    // The chosen one goes (two reads in a row without it): "(Disconnected)", closed, one
    // broadcast, and the button's red follows.
    devices->outputs.remove (1);
    transport->refreshOutputDevices();
    // The first read without the device only counts a miss; this second one drops it.
    transport->refreshOutputDevices();
    pumpMessages();
    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 2 }, separator, { "Keyboard", 1 } }));
    // The same number as before means something else now: with one device left, id 2 is
    // "(Disconnected)".
    EXPECT_EQ (outputSelector()->getSelectedId(), 2);
    EXPECT_FALSE (transport->IsConnected());
    EXPECT_EQ (broadcasts(), broadcastsBefore + 1);
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-1", "close out-1" }));

    // Nothing slips out to a closed device: a late message is refused, not dropped in silence.
    EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txDeviceLost);

    // Chosen again, the remaining device works as any.
    choose (outputSelector(), 1);
    EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txHandedOver);
    // The device now at id 1 is "out-9", so the choice uses the refreshed list and not the one
    // from construction.
    EXPECT_EQ (devices->sent().back().identifier, "out-9");
}

TEST_F (MidiInterface, APortPluggedInAfterStartIsOfferedWithinTwoSecondsByItself)
{
    build (true, false, {});
    pumpMessages();

    const auto start = juce::Time::getMillisecondCounter();
    devices->outputs.add (juce::MidiDeviceInfo ("Sofrex Vibrato MIDI 1", "out-0"));

    // No refresh is called here: the transport has to read the list again by itself while messages
    // are pumped. The separator is not counted, so 2 means one device and "(Disconnected)".
    ASSERT_TRUE (pumpMessagesUntil ([&] { return outputSelector()->getNumItems() == 2; }, 2000));
    EXPECT_LE (juce::Time::getMillisecondCounter() - start, 2000u);
    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 2 }, separator, { "Sofrex Vibrato MIDI 1", 1 } }));
    // "(Disconnected)" moved from id 1 to 2 and stays selected; keeping the old number would have
    // selected the new port.
    EXPECT_EQ (outputSelector()->getSelectedId(), 2);

    // And a chosen one that vanishes drops by itself too.
    choose (outputSelector(), 1);
    ASSERT_TRUE (transport->IsConnected());
    devices->outputs.clear();
    // Dropping takes two reads without the device, and both must fit into these two seconds.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! transport->IsConnected(); }, 2000));
    EXPECT_EQ (outputSelector()->getText(), "(Disconnected)");
}

TEST_F (MidiInterface, DevicesThatShareANameAreToldApartInListOrder)
{
    build (true, false, { "Sofrex Vibrato MIDI 1", "Keyboard", "Sofrex Vibrato MIDI 1", "Sofrex Vibrato MIDI 1" });

    EXPECT_EQ (items (outputSelector()), (std::vector<Item> { { "(Disconnected)", 5 }, separator, { "Sofrex Vibrato MIDI 1", 1 }, { "Keyboard", 2 }, { "Sofrex Vibrato MIDI 1 (2)", 3 }, { "Sofrex Vibrato MIDI 1 (3)", 4 } }));

    const auto ports = transport->getOutputPorts();
    ASSERT_EQ (ports.size(), 4u);
    EXPECT_EQ (ports[2].itemId, 3);
    EXPECT_EQ (ports[2].name, "Sofrex Vibrato MIDI 1 (2)");
    // The suffix exists for display only; opening goes by the identifier, which the system's list
    // gives unchanged.
    EXPECT_EQ (ports[2].identifier, "out-2");

    choose (outputSelector(), 3);
    EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-2" }));

    // The first of the two goes: the second is now the only one and loses its suffix, still chosen.
    devices->outputs.remove (0);
    transport->refreshOutputDevices();
    // "out-2" is now the first of its name, so it is shown without a suffix, while "out-3" moves
    // up to be the second. The choice follows the identifier through the renaming.
    EXPECT_EQ (outputSelector()->getText(), "Sofrex Vibrato MIDI 1");
    EXPECT_TRUE (transport->IsConnected());
}

TEST_F (MidiInterface, DuringAnUploadALostDeviceIsRefusedAndDroppedOnlyOnceTheTransportIsGivenBack)
{
    struct Case
    {
        const char* name;
        bool vanishes; // gone from the system's list
        bool refuses; // the system refuses what is sent to it
    };

    const Case cases[] = {
        { "gone from the list", true, false },
        { "refusing messages", false, true },
        { "both", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        build (true, false, { "Keyboard", "Pedal" });
        pumpMessages();
        choose (outputSelector(), 2);
        const auto broadcastsBefore = broadcasts();

        // The upload holds the transport disabled.
        transport->setEnabled (false);
        auto message = sysex (9);
        // Sends once while the device is well, so that the later count of 1 shows nothing got
        // through after the loss.
        ASSERT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txHandedOver);

        if (c.vanishes)
        {
            devices->outputs.remove (1);
            // Another device takes the place, so the list is as long as before and the loss has to
            // be noticed by identifier.
            devices->outputs.add (juce::MidiDeviceInfo ("Synth", "out-7"));
        }

        if (c.refuses)
            devices->refuseSends ("out-1");

        // Two reads in a row: one alone may be the system failing to list the device.
        transport->refreshOutputDevices();
        transport->refreshOutputDevices();

        // The list stays as the user saw it while the upload runs; the device takes nothing more.
        EXPECT_EQ (outputSelector()->getNumItems(), 3);
        EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txDeviceLost);
        // Sent twice because the refusal must last: the loss is remembered until the transport is
        // enabled again.
        EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txDeviceLost);
        EXPECT_EQ (devices->sent().size(), 1u);
        // A device that only refuses is asked once, and the second Tx fails without asking. One
        // gone from the list is not asked at all, so "both" logs no refusal. No close appears in
        // these cases while the transport is disabled.
        EXPECT_EQ (devices->events().joinIntoString (","), c.refuses && ! c.vanishes ? "open out-1,refuse out-1" : "open out-1");

        // Given back, the transport drops the port with a broadcast.
        transport->setEnabled (true);
        pumpMessages();
        EXPECT_EQ (outputSelector()->getText(), "(Disconnected)");
        EXPECT_FALSE (transport->IsConnected());
        // Closing and falling back to "(Disconnected)" count as one change.
        EXPECT_EQ (broadcasts(), broadcastsBefore + 1);
        EXPECT_TRUE (devices->events().contains ("close out-1"));

        // Leaves nothing of this round behind: the listener is detached while the transport
        // exists, and its records are emptied so that indexes and counts start afresh.
        transport->removeChangeListener (&listener);
        transport.reset();
        listener.sources.clear();
        listener.connectedWhenCalled.clear();
    }
}

// The system's list can miss a device once (the sequencer failing to answer) while it is
// still plugged in: only a second read in a row without it drops it, idle or during an upload.
TEST_F (MidiInterface, OneReadOfTheListThatMissesTheOpenDeviceDropsNothing)
{
    for (const auto uploading : { false, true })
    {
        SCOPED_TRACE (uploading ? "during an upload" : "idle");
        build (true, false, { "Keyboard", "Pedal" });
        pumpMessages();
        choose (outputSelector(), 2);
        const auto broadcastsBefore = broadcasts();
        // Disabled stands for an upload in progress; the idle round runs the same steps with the
        // transport enabled.
        transport->setEnabled (! uploading);
        pumpMessages();

        // A copy, so that the same name and identifier can be listed again after the entry is
        // removed.
        const auto pedal = devices->outputs[1];
        auto message = sysex (9);

        // Missed once, then listed again, twice over: never two reads in a row without it.
        for (int miss = 0; miss < 2; ++miss)
        {
            devices->outputs.remove (1);
            transport->refreshOutputDevices();
            // After a single miss the port still has to take messages, or one failed read would
            // break an upload.
            EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txHandedOver);
            devices->outputs.add (pedal);
            transport->refreshOutputDevices();
        }

        transport->setEnabled (true);
        pumpMessages();
        EXPECT_EQ (transport->Tx (message.data(), message.size()), InterfaceBaseClass::txHandedOver);
        // Two from the loop and one after the transport was enabled.
        EXPECT_EQ (devices->sent().size(), 3u);
        EXPECT_EQ (outputSelector()->getText(), "Pedal");
        EXPECT_TRUE (transport->IsConnected());
        EXPECT_EQ (broadcasts(), broadcastsBefore);
        // One open and no close: the port stayed open throughout, rather than being dropped and
        // quickly reopened.
        EXPECT_EQ (devices->events(), juce::StringArray ({ "open out-1" }));

        // Gone for two reads in a row, it is dropped; the second read comes by itself, soon.
        devices->outputs.remove (1);
        transport->refreshOutputDevices();
        // This is the first miss, so the device is still connected; the pump below lets the
        // transport make the second read itself.
        EXPECT_TRUE (transport->IsConnected());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! transport->IsConnected(); }, 2000));
        EXPECT_EQ (outputSelector()->getText(), "(Disconnected)");

        transport->removeChangeListener (&listener);
        transport.reset();
        listener.sources.clear();
        listener.connectedWhenCalled.clear();
    }
}
