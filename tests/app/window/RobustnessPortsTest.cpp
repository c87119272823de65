#include "app/window/WineRepaintWorkaround.h"
#include "lookandfeel/ColourScheme.h"
#include "support/UpdaterWindow.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

#include <random>

// Choosing "(Disconnected)" and a port again and again while idle: every device opened is
// closed again (the pedal's devices are counted here; LeakSanitizer sees any other leak in
// the sanitizer runs), and the update button always says what the transport says.

namespace
{
juce::ComboBox* outputSelector (InterfaceBaseClass& transport)
{
    for (auto* child : transport.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child); box != nullptr && box->getName() == MidiInterfaceClass::outputSelectorName)
            return box;

    return nullptr;
}
} // namespace

TEST (RobustnessPorts, ChoosingDisconnectedAndThePortAgainAndAgainLeavesNoDeviceOpenAndTheButtonTrue)
{
    UpdaterWindow updater;
    auto* panel = updater.panel;
    auto& transport = *panel->getTransport();
    auto* selector = outputSelector (transport);
    ASSERT_NE (selector, nullptr);
    pumpMessages (20);

    // Each open pedal device holds the pedal; so do the panel, its device layer and the test's own holders.
    const auto pedal = panel->getSimulatedPedal();
    const auto holdersWhenClosed = pedal.use_count();
    ASSERT_FALSE (transport.IsConnected());

    const auto disconnectedId = selector->getNumItems(); // "(Disconnected)" is n + 1 for n devices
    ASSERT_EQ (selector->getItemText (selector->indexOfItemId (disconnectedId)), "(Disconnected)");

    const auto seed = std::random_device {}();
    std::mt19937 random (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    for (int i = 0; i < 300; ++i)
    {
        SCOPED_TRACE (i);
        auto id = 0;

        // One choice, or two in quick succession before the loop runs; as the user picks in
        // the list or as the program chooses; the same item twice in a row too.
        for (auto choices = 1 + random() % 2; choices > 0; --choices)
        {
            id = random() % 2 == 0 ? UpdaterWindow::pedalItemId : disconnectedId;

            if (random() % 2 == 0)
                selector->setSelectedId (id, random() % 2 == 0 ? juce::sendNotificationSync : juce::sendNotificationAsync);
            else
                transport.setOutputDevice (id);
        }

        // The selector's and the transport's messages; wine's message queue can take longer.
        pumpMessages (WineRepaintWorkaround::isRunningUnderWine() ? 30 : 5);

        const auto connected = transport.IsConnected();
        ASSERT_EQ (connected, id == UpdaterWindow::pedalItemId);
        ASSERT_EQ (pedal.use_count() - holdersWhenClosed, connected ? 1 : 0) << "pedal devices open";

        const auto* button = panel->getUpdateButton();
        ASSERT_EQ (button->isEnabled(), connected);
        ASSERT_EQ (button->findColour (juce::TextButton::buttonColourId).getARGB(),
                   (connected ? ColourScheme::updateButtonConnected : ColourScheme::updateButtonDisconnected).getARGB());
        ASSERT_EQ (button->findColour (juce::TextButton::buttonOnColourId).getARGB(),
                   (connected ? ColourScheme::updateButtonConnected : ColourScheme::updateButtonDisconnected).getARGB());
        ASSERT_TRUE (transport.isEnabled()); // idle: nothing may lock the port choice
    }

    updater.destroy();
    EXPECT_EQ (pedal.use_count(), holdersWhenClosed - 2) << "the panel and its device layer are gone, and no device is left";
}
