#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What the program does about the X window system that the toolkit leaves undone. Linux
    only; elsewhere each call does nothing. Message thread.
*/
class X11Quirks final
{
public:
    /**
        The toolkit asks for optional window-manager atoms that a bare X server lacks, and a
        debug build of it prints every BadAtom error it gets back. Errors of that kind are
        dropped; every other error still goes to the toolkit's handler. Call once the toolkit's
        desktop exists (it installs its handler then).
    */
    static void quietenOptionalAtomErrors();

    /** The X server's resource database (xrdb's settings, Xft.dpi among them); empty without one. */
    static juce::String resourceDatabase();

private:
    X11Quirks() = delete;
};

/**
    Tells the window manager that a window's size is fixed: minimum and maximum size hints of
    the given logical size, in the screen's pixels at the window's scale. The toolkit writes the window's size hints anew, without these, whenever
    it moves the window, so they are written again shortly after every move. Message thread.
*/
class FixedSizeHints final : private juce::ComponentListener
    , private juce::Timer
{
public:
    FixedSizeHints (juce::Component& window, int width, int height);
    ~FixedSizeHints() override;

    /** Writes the hints now, if the window is on the desktop. */
    void apply();

    /** How long after a move the hints are written again: after the toolkit's own have gone out. */
    static constexpr int settleMs = 100;

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { startTimer (settleMs); }
    void componentVisibilityChanged (juce::Component&) override { startTimer (settleMs); }
    void timerCallback() override;

    juce::Component& window;
    const int width, height;
    void* display = nullptr; // our own X connection: the toolkit's is not reachable from here

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FixedSizeHints)
};
