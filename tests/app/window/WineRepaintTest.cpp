#include "app/window/WineRepaintWorkaround.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
/** A desktop window that counts its paints. */
class PaintCountingWindow final : public juce::Component
{
public:
    PaintCountingWindow()
    {
        setSize (200, 100);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    ~PaintCountingWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::grey);
        ++paints;
    }

    int paints = 0;
};
} // namespace

// Under wine, a window without the workaround paints its first frame and never again; on
// Linux and on Windows the toolkit repaints by itself and the workaround stays off.
TEST (WineRepaint, ARepaintRequestReachesADesktopWindowAfterItsFirstFrame)
{
    WineRepaintWorkaround::startIfRunningUnderWine();
    ASSERT_EQ (WineRepaintWorkaround::isActive(), WineRepaintWorkaround::isRunningUnderWine());

    PaintCountingWindow window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.paints > 0; }));

    for (int round = 0; round < 3; ++round)
    {
        const auto before = window.paints;
        window.repaint();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window.paints > before; })) << "round " << round;
    }
}
