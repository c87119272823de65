#pragma once

#include "KeyboardControl.h"
#include "WindowOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>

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

    /**
        A stop signal (Ctrl-C in the terminal that started the program, SIGTERM, SIGHUP):
        stops an upload after the message going out, as "Stop and close" does, tells on the
        error output where the update stopped in the command line's words, and asks the
        application to quit (exit status 0, as after "Stop and close"). Without an upload it
        only quits.
    */
    void stopBySignal (int signalNumber, std::ostream& err);

    /** The window's size is fixed: unlike a resize, the toolkit's full-screen switch ignores the limits. */
    void maximiseButtonPressed() override {}

    /** A screen reader's order of the widgets: the focus order with the disabled ones kept. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    ContentComp* getContentComp() const noexcept { return contentComp; }

    static constexpr int width = 650;
    static constexpr int height = 400;

    static constexpr const char* closeQuestionTitle = "The update is running";
    static constexpr const char* closeQuestionText = "Closing now stops it, and the pedal must be updated again before it is used.";
    static constexpr const char* keepUpdatingButton = "Keep updating";
    static constexpr const char* stopAndCloseButton = "Stop and close";
    static constexpr int stopAndCloseAnswer = 1;

private:
    /** Stops the upload thread, if it runs; true when it was running. */
    bool stopUpload();
    void stopUploadAndQuit();

    static constexpr int stopWaitMs = 5000; // the thread ends within one pacing wait; this bounds a stuck hand-over

    ContentComp* contentComp = nullptr; // owned by the window as its content component
    KeyboardControl keyboard { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
