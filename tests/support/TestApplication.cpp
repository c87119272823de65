#include "TestApplication.h"

std::unique_ptr<TestApplication> TestApplication::create()
{
    // The base only accepts being built in a program that creates its application itself.
    const auto previous = createInstance;
    createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    std::unique_ptr<TestApplication> app (new TestApplication());
    createInstance = previous;
    return app;
}

void TestApplication::systemRequestedQuit()
{
    quitRequestsOnMessageThread += juce::MessageManager::getInstance()->isThisTheMessageThread() ? 1 : 0;
    ++quitRequests;
}
