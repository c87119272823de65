#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

/**
    Stands in for the program's application object while it lives, counting the quit
    requests it is given and how many of them arrived on the message thread. A
    juce::JUCEApplication, so that both the window's close path and the protocol's
    quit request find it.
*/
class TestApplication final : public juce::JUCEApplication
{
public:
    static std::unique_ptr<TestApplication> create();

    const juce::String getApplicationName() override { return "Firmflow tests"; }
    const juce::String getApplicationVersion() override { return "0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
    void systemRequestedQuit() override;

    std::atomic<int> quitRequests { 0 };
    std::atomic<int> quitRequestsOnMessageThread { 0 };

private:
    TestApplication() = default;
};
