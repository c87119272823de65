#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The question and message boxes: the title on a band shaded as the title bars are, and the
    box's kind as a small glass ball inside the box's edge, in place of the toolkit's large
    pale sign that reaches past the box's top and left edges.
    Message thread.
*/
class GlassAlertPainter final
{
public:
    /** The width of the column left of the text that the box keeps for its sign when it has one. */
    static constexpr int signColumnWidth = 80;

    /** Keeps a reference: the look-and-feel must outlive this object (it usually owns it). */
    explicit GlassAlertPainter (const juce::LookAndFeel&);

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) const;

    /** Gives the box the boxes' button colour, which the look-and-feel draws its buttons in. */
    static void colourButtonsOf (juce::AlertWindow&);

    /** The ball's colour for a kind of box; transparent for a box without a sign. */
    static juce::Colour signColourOf (juce::MessageBoxIconType);

private:
    /** How far down the title's lines reach in the box, edge gap below included. */
    static int titleBandHeight (const juce::AlertWindow&, const juce::Rectangle<int>& textArea, const juce::TextLayout&);

    static void drawSign (juce::Graphics&, juce::MessageBoxIconType, juce::Rectangle<float> column);

    const juce::LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (GlassAlertPainter)
};
