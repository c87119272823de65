#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

/**
    Stands in for the program's application object while it lives, recording each quit
    request and whether it arrived on the message thread.
*/
class RecordingApplication final : public juce::JUCEApplicationBase
{
public:
    static std::unique_ptr<RecordingApplication> create()
    {
        // The base only accepts being built in a program that creates its application itself.
        const auto previous = createInstance;
        createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        std::unique_ptr<RecordingApplication> app (new RecordingApplication());
        createInstance = previous;
        return app;
    }

    const juce::String getApplicationName() override { return "Recording"; }
    const juce::String getApplicationVersion() override { return "0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void systemRequestedQuit() override
    {
        quitRequestsOnMessageThread += juce::MessageManager::getInstance()->isThisTheMessageThread() ? 1 : 0;
        ++quitRequests;
    }

    std::atomic<int> quitRequests { 0 };
    std::atomic<int> quitRequestsOnMessageThread { 0 };

private:
    RecordingApplication() = default;
};
