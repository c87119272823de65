/*
 * Paints a title-bar button in layers, a grey disc, a glass sphere set into it and a symbol on
 * top, shrinking one square taken from the component's size from layer to layer and basing the
 * opacity of all three on one value.
 */
#include "GlassWindowButton.h"

#include "GlassShapePainter.h"

GlassWindowButton::GlassWindowButton (const juce::String& name,
                                      const juce::Colour& sphereColour,
                                      const juce::Path& normal,
                                      const juce::Path& toggled)
    : juce::Button (name)
    , colour (sphereColour)
    , normalShape (normal)
    , toggledShape (toggled)
{
}

GlassWindowButton::~GlassWindowButton() = default;

void GlassWindowButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    // The pressed state counts only while the mouse is over the button: held down with the mouse
    // dragged off, it gets 0.55 and not 1.0. Being disabled halves the result, so an idle disabled
    // button ends at 0.275.
    float alpha = ! isMouseOverButton ? 0.55f
                  : isButtonDown      ? 1.0f
                                      : 0.8f;

    if (! isEnabled())
        alpha *= 0.5f;

    // The largest square, centred along the longer side, with a small margin.
    float x = 0.0f;
    float y = 0.0f;
    float diameter;

    if (getWidth() >= getHeight())
    {
        diameter = (float) getHeight();
        x = (float) (getWidth() - getHeight()) * 0.5f;
    }
    else
    {
        diameter = (float) getWidth();
        y = (float) (getHeight() - getWidth()) * 0.5f;
    }

    x += diameter * 0.05f;
    y += diameter * 0.05f;
    diameter *= 0.9f;

    // The backing disc: light at the bottom, darker at the top, like a hollow the sphere sits in.
    g.setGradientFill (juce::ColourGradient (juce::Colour::greyLevel (0.9f).withAlpha (alpha),
                                             0.0f,
                                             y + diameter,
                                             juce::Colour::greyLevel (0.6f).withAlpha (alpha),
                                             0.0f,
                                             y,
                                             false));
    g.fillEllipse (x, y, diameter, diameter);

    // Leaves a rim of the disc two units wide round the sphere. In a button 30 wide and 20 high,
    // x, y and diameter are 6, 1 and 18 here and become 8, 3 and 14.
    x += 2.0f;
    y += 2.0f;
    diameter -= 4.0f;

    GlassShapePainter::drawGlassSphere (g, x, y, diameter, colour.withAlpha (alpha), 1.0f);

    const auto& shape = getToggleState() ? toggledShape : normalShape;

    g.setColour (juce::Colours::black.withAlpha (alpha * 0.6f));
    // The symbol's square starts 30 percent into the sphere and spans 40 percent of it, so it sits
    // centred; the final true keeps the path's proportions.
    g.fillPath (shape,
                shape.getTransformToScaleToFit (x + diameter * 0.3f, y + diameter * 0.3f, diameter * 0.4f, diameter * 0.4f, true));
}
