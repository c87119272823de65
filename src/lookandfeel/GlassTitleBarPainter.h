#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A document window's title bar: shaded from the title-bar colour down to the window's
    background, with its title and icon; and its glass buttons (GlassWindowButton), made
    and placed here. Each call is the look-and-feel operation of the same name.

    Title-bar colour: the toolkit's document window has none of its own, so each window
    carries it as titleBarColourId; a window that sets none gets the look-and-feel's.
    Runs on the message thread.
*/
class GlassTitleBarPainter final
{
public:
    /** The colour at the top of a document window's title bar. */
    static constexpr int titleBarColourId = 0x2f0a001;

    /** Keeps a reference: the look-and-feel must outlive this object (it usually owns it). */
    explicit GlassTitleBarPainter (const juce::LookAndFeel&);

    void drawDocumentWindowTitleBar (juce::DocumentWindow&,
                                     juce::Graphics&,
                                     int w,
                                     int h,
                                     int titleSpaceX,
                                     int titleSpaceW,
                                     const juce::Image* icon,
                                     bool drawTitleTextOnLeft) const;

    /** A GlassWindowButton for DocumentWindow::minimiseButton, maximiseButton and closeButton; null otherwise. */
    static juce::Button* createDocumentWindowButton (int buttonType);

    static void positionDocumentWindowButtons (int titleBarX,
                                               int titleBarY,
                                               int titleBarW,
                                               int titleBarH,
                                               juce::Button* minimiseButton,
                                               juce::Button* maximiseButton,
                                               juce::Button* closeButton,
                                               bool positionTitleBarButtonsOnLeft);

private:
    const juce::LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (GlassTitleBarPainter)
};
