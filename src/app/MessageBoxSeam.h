#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <ostream>
#include <vector>

/**
    Every message box of the program goes through here: modal in the program, collected while
    a test records, and written to the error output in console mode (no display).
    Message thread only.
*/
class MessageBoxSeam final
{
public:
    struct Box
    {
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String message;
        juce::StringArray buttons; // a question's, the default first; empty for a plain box
    };

    /** Shows the box with the toolkit's default button, or records it. */
    static void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    /**
        Asks with the given buttons and returns at once; onAnswer later gets the index of the
        button pressed. The first button is the default: Return and Escape give it too. While
        a test records, the box is recorded and waits for answer().
    */
    static void ask (juce::MessageBoxIconType icon,
                     const juce::String& title,
                     const juce::String& message,
                     const juce::StringArray& buttons,
                     std::function<void (int)> onAnswer);

    /** Recording: answers the question asked last as if that button were pressed; false when none waits. */
    static bool answer (int buttonIndex);

    static void startRecording();
    static void stopRecording();

    /** From now on boxes are written to this error output, one line each ("title: message"); nullptr shows them again. */
    static void useConsole (std::ostream* errorOutput);

    /** The image records' notices (a file that cannot be used) show from now on as boxes with no icon. */
    static void showFirmwareNotices();

    /** The boxes shown since recording started. */
    static std::vector<Box> recorded();

private:
    MessageBoxSeam() = delete;
};
