#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The glass shapes the look-and-feel builds its widgets from: a glossy lozenge, a glossy
    sphere and a flatter shiny shape. They keep no state and leave the context's fill as
    they set it last.
*/
class GlassShapePainter final
{
public:
    GlassShapePainter() = delete;

    /** A glossy oblong (text buttons, the combo box's button, the progress fill); a flat side has square corners. */
    static void drawGlassLozenge (juce::Graphics&,
                                  float x,
                                  float y,
                                  float width,
                                  float height,
                                  const juce::Colour&,
                                  float outlineThickness,
                                  bool flatOnLeft,
                                  bool flatOnRight,
                                  bool flatOnTop,
                                  bool flatOnBottom);

    /** A glossy ball (window buttons, tick boxes, slider thumbs). */
    static void drawGlassSphere (juce::Graphics&,
                                 float x,
                                 float y,
                                 float diameter,
                                 const juce::Colour&,
                                 float outlineThickness);

    /** A flatter shape with a light upper and a bluer lower half (bar sliders, menu bars). */
    static void drawShinyButtonShape (juce::Graphics&,
                                      float x,
                                      float y,
                                      float w,
                                      float h,
                                      float maxCornerSize,
                                      const juce::Colour& baseColour,
                                      float strokeWidth,
                                      bool flatOnLeft,
                                      bool flatOnRight,
                                      bool flatOnTop,
                                      bool flatOnBottom);

    /** Appends one closed outline whose corners are round (radius cornerSize) only where neither of their sides is flat. */
    static void createRoundedPathForFlatSides (juce::Path&,
                                               float x,
                                               float y,
                                               float w,
                                               float h,
                                               float cornerSize,
                                               bool flatOnLeft,
                                               bool flatOnRight,
                                               bool flatOnTop,
                                               bool flatOnBottom);
};
