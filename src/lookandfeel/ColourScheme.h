#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The program's colours, each named once: those its windows set on themselves and those
    TemplateLookAndFeel gives the widget roles. A window, the look-and-feel and the gallery
    read them from here, so a change of colour is made in one place.
*/
struct ColourScheme final
{
    //==============================================================================
    // The windows

    /** The windows' pale background, where the title bar's shading ends. */
    static const juce::Colour windowBackground;

    /** The title bar's blue; the close button and the focus ring share it. */
    static const juce::Colour titleBar;

    /** The title bar's glass buttons. */
    static const juce::Colour minimiseButton;
    static const juce::Colour maximiseButton;
    static const juce::Colour closeButton;

    /** The ring inside a focused button: the blue reads on the green, red and white buttons. */
    static const juce::Colour focusMark;

    /** The update button with a port open (green) and without (red), both brightened. */
    static const juce::Colour updateButtonConnected;
    static const juce::Colour updateButtonDisconnected;

    /** The words of a failed update below the progress bar. */
    static const juce::Colour failureText;

    //==============================================================================
    // The widgets

    /** Backgrounds of lists, menus, tooltips and the progress bar; scroll-bar thumbs; text on a highlight. */
    static const juce::Colour widgetFace;

    /** Text in menus, lists, combo boxes and tooltips. */
    static const juce::Colour widgetText;

    /** Grey at alpha 0.7: tick boxes and slider thumbs, highlighted items, outlines. */
    static const juce::Colour translucentGrey;

    /** Selected text. */
    static const juce::Colour textSelection;

    /** The progress bar's glass fill. */
    static const juce::Colour progressFill;

    /** The tooltip's border: the text colour at alpha 0.3. */
    static const juce::Colour tooltipOutline;

    /** The background of alert windows. */
    static const juce::Colour alertBackground;

    /** The question and message boxes' buttons: a pale shade of the title bar's blue. */
    static const juce::Colour alertButton;

    /** The glass ball beside a box's text that says its kind: a warning, a notice, a question. */
    static const juce::Colour alertWarningSign;
    static const juce::Colour alertInfoSign;
    static const juce::Colour alertQuestionSign;

    ColourScheme() = delete;
};
