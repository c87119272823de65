#include "AnnouncementSeam.h"

namespace
{
std::function<void (const juce::String&, AnnouncementSeam::Priority)> currentSink;
} // namespace

void AnnouncementSeam::announce (const juce::String& text, Priority priority)
{
    if (currentSink != nullptr)
    {
        currentSink (text, priority);
        return;
    }

    // The platforms' clients are called from the message thread only; the upload thread
    // reports its progress while it holds the message-manager lock, which is not enough.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        juce::AccessibilityHandler::postAnnouncement (text, priority);
    else
        juce::MessageManager::callAsync ([text, priority]
                                         { juce::AccessibilityHandler::postAnnouncement (text, priority); });
}

void AnnouncementSeam::setSink (std::function<void (const juce::String&, Priority)> sink)
{
    currentSink = std::move (sink);
}
