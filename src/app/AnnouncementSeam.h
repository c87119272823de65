#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Everything the program says to a screen reader goes through here. In the program each
    announcement is posted to the platform's accessibility client; a test sets a sink that
    collects them instead. Any thread: an announcement from another thread is posted from
    the message thread, in the order it was made.
*/
class AnnouncementSeam final
{
public:
    using Priority = juce::AccessibilityHandler::AnnouncementPriority;

    /** Says the text, or hands it to the sink. */
    static void announce (const juce::String& text, Priority priority);

    /** From now on announcements go to the sink, on the thread that makes them; nullptr posts them again. Message thread. */
    static void setSink (std::function<void (const juce::String&, Priority)> sink);

private:
    AnnouncementSeam() = delete;
};
