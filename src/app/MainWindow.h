#pragma once

#include "KeyboardControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContentComp;

/** The updater's window: fixed at 650 x 400, titled from the image, with the panel as content. */
class MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow (juce::String commandLine);
    ~MainWindow() override = default;

    /** Stops a running upload (waiting up to 5 s), then asks the application to quit. */
    void closeButtonPressed() override;

    /** The window's size is fixed: unlike a resize, the toolkit's full-screen switch ignores the limits. */
    void maximiseButtonPressed() override {}

    ContentComp* getContentComp() const noexcept { return contentComp; }

    static constexpr int width = 650;
    static constexpr int height = 400;

private:
    ContentComp* contentComp = nullptr; // owned by the window as its content component
    KeyboardControl keyboard { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
