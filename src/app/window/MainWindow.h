#pragma once

#include "KeyboardControl.h"
#include "WindowOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContentComp;

/** The updater's window: fixed at 650 x 400, titled from the image, with the panel as content. */
class MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow (const WindowOptions& options);

    /** From the window's command line as the toolkit joins it, read by the program's parser. */
    explicit MainWindow (const juce::String& commandLine);
    ~MainWindow() override = default;

    /**
        While an upload runs, asks first ("Keep updating" is the default); otherwise, or when
        the user chooses "Stop and close", stops the upload (waiting up to 5 s) and asks the
        application to quit.
    */
    void closeButtonPressed() override;

    /** The window's size is fixed: unlike a resize, the toolkit's full-screen switch ignores the limits. */
    void maximiseButtonPressed() override {}

    ContentComp* getContentComp() const noexcept { return contentComp; }

    static constexpr int width = 650;
    static constexpr int height = 400;

    static constexpr const char* closeQuestionTitle = "The update is running";
    static constexpr const char* closeQuestionText = "Closing now stops it, and the pedal must be updated again before it is used.";
    static constexpr const char* keepUpdatingButton = "Keep updating";
    static constexpr const char* stopAndCloseButton = "Stop and close";
    static constexpr int stopAndCloseAnswer = 1;

private:
    void stopUploadAndQuit();

    ContentComp* contentComp = nullptr; // owned by the window as its content component
    KeyboardControl keyboard { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
