#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A document window's title-bar button: a glass sphere in the button's colour on a grey
    backing disc, with a small black symbol. The maximise button shows its toggled symbol
    while the window is full screen. Made by GlassTitleBarPainter::createDocumentWindowButton.
*/
class GlassWindowButton final : public juce::Button
{
public:
    /** The name becomes the button's name; the symbols are scaled to fit the sphere when painted. */
    GlassWindowButton (const juce::String& name,
                       const juce::Colour& colour,
                       const juce::Path& normalShape,
                       const juce::Path& toggledShape);
    ~GlassWindowButton() override;

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    const juce::Colour colour;
    const juce::Path normalShape;
    const juce::Path toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassWindowButton)
};
