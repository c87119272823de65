#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A document window's title bar, shaded from its titleBarColourId (or the look-and-feel's)
    down to the window's background, and its glass buttons; each call is the look-and-feel
    operation of the same name.
    Message thread.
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
