/*
 * Draws glassy bars, balls and buttons by laying translucent gradients over a body fill and
 * stroking or drawing an outline last. The lozenge and the shiny button take their outline from
 * createRoundedPathForFlatSides, which squares the corners that touch a flat side. Gradient stops
 * and insets are fractions of the shape's size, so the shading scales with it. Each draw method
 * returns without drawing when the shape is too small for its outline. The colour or gradient last
 * set stays on the Graphics object afterwards.
 */
#include "GlassShapePainter.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/**
    Appends one closed outline running clockwise from the top-left; each corner is a quarter
    circle of radius cornerSize or square. The arcs continue the outline, so it stays one sub-path.
*/
void createRoundedPath (juce::Path& p,
                        float x,
                        float y,
                        float w,
                        float h,
                        float cornerSize,
                        bool curveTopLeft,
                        bool curveTopRight,
                        bool curveBottomLeft,
                        bool curveBottomRight)
{
    // addArc takes the bounds of the whole circle, so it needs the diameter and not the radius.
    const float d = cornerSize * 2.0f;

    if (curveTopLeft)
    {
        p.startNewSubPath (x, y + cornerSize);
        // JUCE measures arc angles clockwise from the top, so 1.5 pi to 2 pi runs from the
        // circle's leftmost point to its top.
        p.addArc (x, y, d, d, pi * 1.5f, pi * 2.0f);
    }
    else
    {
        p.startNewSubPath (x, y);
    }

    if (curveTopRight)
    {
        // The line has to end where the arc begins. With x 0, w 100 and cornerSize 10 it stops at
        // 90, and the arc's circle spans 80 to 100.
        p.lineTo (x + w - cornerSize, y);
        p.addArc (x + w - d, y, d, d, 0.0f, pi * 0.5f);
    }
    else
    {
        p.lineTo (x + w, y);
    }

    if (curveBottomRight)
    {
        p.lineTo (x + w, y + h - cornerSize);
        p.addArc (x + w - d, y + h - d, d, d, pi * 0.5f, pi);
    }
    else
    {
        p.lineTo (x + w, y + h);
    }

    if (curveBottomLeft)
    {
        p.lineTo (x + cornerSize, y + h);
        p.addArc (x, y + h - d, d, d, pi, pi * 1.5f);
    }
    else
    {
        p.lineTo (x, y + h);
    }

    // Draws the left side too: the last point is at the lower left, and closing runs a line up to
    // the start point.
    p.closeSubPath();
}

/** Alphas computed from thicknesses may leave 0..1; the 8-bit value is clamped either way. */
juce::Colour blackWithAlpha (float alpha)
{
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}
} // namespace

//==============================================================================
void GlassShapePainter::createRoundedPathForFlatSides (juce::Path& p,
                                                       float x,
                                                       float y,
                                                       float w,
                                                       float h,
                                                       float cornerSize,
                                                       bool flatOnLeft,
                                                       bool flatOnRight,
                                                       bool flatOnTop,
                                                       bool flatOnBottom)
{
    // A corner is rounded only when neither of its two sides is flat: flatOnLeft alone squares
    // both left corners and leaves the right ones round.
    createRoundedPath (p,
                       x,
                       y,
                       w,
                       h,
                       cornerSize,
                       ! (flatOnLeft || flatOnTop),
                       ! (flatOnRight || flatOnTop),
                       ! (flatOnLeft || flatOnBottom),
                       ! (flatOnRight || flatOnBottom));
}

void GlassShapePainter::drawGlassLozenge (juce::Graphics& g,
                                          float x,
                                          float y,
                                          float width,
                                          float height,
                                          const juce::Colour& colour,
                                          float outlineThickness,
                                          bool flatOnLeft,
                                          bool flatOnRight,
                                          bool flatOnTop,
                                          bool flatOnBottom)
{
    // For an outline thickness of zero or more this also guarantees a height above zero, which the
    // divisions by edgeBlurRadius below need.
    if (width <= outlineThickness || height <= outlineThickness)
        return;

    // Clip regions are set in whole pixels; the paths and gradients keep the float values.
    const auto intX = (int) x;
    const auto intY = (int) y;
    const auto intW = (int) width;
    const auto intH = (int) height;

    // Half the shorter side, so a wide shape ends in semicircles. A width of 100 and a height of
    // 20 give cs 10 and a blur radius of 15; a width of 10 with the same height gives cs 5 and a
    // radius of 25.
    const float cs = juce::jmin (width * 0.5f, height * 0.5f);
    const float edgeBlurRadius = height * 0.75f + (height - cs * 2.0f);
    const auto intEdge = (int) edgeBlurRadius;

    juce::Path outline;
    createRoundedPathForFlatSides (outline, x, y, width, height, cs, flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);

    {
        // Dark at the very top and bottom, thinned to 0.3 of the alpha just inside, and full
        // colour at 0.4 of the height.
        juce::ColourGradient body (colour.darker (0.2f), 0.0f, y, colour.darker (0.2f), 0.0f, y + height, false);
        body.addColour (0.03, colour.withMultipliedAlpha (0.3f));
        body.addColour (0.4, colour);
        body.addColour (0.97, colour.withMultipliedAlpha (0.3f));

        g.setGradientFill (body);
        g.fillPath (outline);
    }

    // Darkens the rounded ends: transparent inside, the darker colour near the rim.
    juce::ColourGradient edge (juce::Colours::transparentBlack,
                               x + edgeBlurRadius,
                               y + height * 0.5f,
                               colour.darker (0.2f),
                               x,
                               y + height * 0.5f,
                               true);
    // Stops count from the gradient's centre outwards, so this one lies half a corner radius
    // inside the rim. With cs 10 and a radius of 15 the shading begins at 0.67 and is still faint
    // at 0.83. As cs is at most half the height, neither stop falls below two thirds.
    edge.addColour (1.0 - (double) ((cs * 0.5f) / edgeBlurRadius), juce::Colours::transparentBlack);
    edge.addColour (1.0 - (double) ((cs * 0.25f) / edgeBlurRadius), colour.darker (0.2f).withMultipliedAlpha (0.3f));

    // A flat top or bottom drops the shading at both ends, since it squares a corner at each of
    // them.
    if (! (flatOnLeft || flatOnTop || flatOnBottom))
    {
        g.saveState();
        // The clip keeps the gradient to its own end of the shape. Without the restore below,
        // everything drawn later would be cut to this strip.
        g.reduceClipRegion (intX, intY, intEdge, intH);
        g.setGradientFill (edge);
        g.fillPath (outline);
        g.restoreState();
    }

    if (! (flatOnRight || flatOnTop || flatOnBottom))
    {
        // Mirrors the gradient for the right end and keeps its stops. It changes edge in place, so
        // the left end has to be drawn before this.
        edge.point1.setX (x + width - edgeBlurRadius);
        edge.point2.setX (x + width);

        g.saveState();
        // The casts can drop almost two pixels from the right edge, and the extra 2 makes up for
        // that: x 0.9 and width 10.9 end at 11.8, while the whole numbers add up to 10.
        g.reduceClipRegion (intX + intW - intEdge, intY, intEdge + 2, intH);
        g.setGradientFill (edge);
        g.fillPath (outline);
        g.restoreState();
    }

    {
        // The highlight is drawn in from a round end, by 4 pixels for cs 10, and runs right up to
        // a flat one.
        const float leftIndent = flatOnLeft ? 0.0f : cs * 0.4f;
        const float rightIndent = flatOnRight ? 0.0f : cs * 0.4f;

        juce::Path highlight;
        createRoundedPathForFlatSides (highlight,
                                       x + leftIndent,
                                       y + cs * 0.1f,
                                       width - (leftIndent + rightIndent),
                                       height * 0.4f,
                                       cs * 0.4f,
                                       flatOnLeft,
                                       flatOnRight,
                                       flatOnTop,
                                       flatOnBottom);

        // brighter (10.0f) leaves one eleventh of each channel's distance to white, so the
        // highlight starts almost white but keeps the colour's alpha.
        g.setGradientFill (juce::ColourGradient (colour.brighter (10.0f),
                                                 0.0f,
                                                 y + height * 0.06f,
                                                 juce::Colours::transparentWhite,
                                                 0.0f,
                                                 y + height * 0.4f,
                                                 false));
        g.fillPath (highlight);
    }

    // The raised alpha stops at opaque, so only a translucent colour gets an outline heavier than
    // its body.
    g.setColour (colour.darker (0.4f).withMultipliedAlpha (1.5f));
    g.strokePath (outline, juce::PathStrokeType (outlineThickness));
}

void GlassShapePainter::drawGlassSphere (juce::Graphics& g,
                                         float x,
                                         float y,
                                         float diameter,
                                         const juce::Colour& colour,
                                         float outlineThickness)
{
    if (diameter <= outlineThickness)
        return;

    juce::Path ball;
    ball.addEllipse (x, y, diameter, diameter);

    {
        // Laying the colour over white keeps the body opaque even for a translucent colour. Opaque
        // black gives a light grey here, at about 70 percent of white.
        const auto pale = juce::Colours::white.overlaidWith (colour.withMultipliedAlpha (0.3f));

        juce::ColourGradient body (pale, 0.0f, y, pale, 0.0f, y + diameter, false);
        body.addColour (0.4, juce::Colours::white.overlaidWith (colour));

        g.setGradientFill (body);
        g.fillPath (ball);
    }

    // The white has faded out at 0.3 of the diameter, above the ellipse's lower edge at 0.45, so
    // that edge does not show.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white,
                                             0.0f,
                                             y + diameter * 0.06f,
                                             juce::Colours::transparentWhite,
                                             0.0f,
                                             y + diameter * 0.3f,
                                             false));
    g.fillEllipse (x + diameter * 0.2f, y + diameter * 0.05f, diameter * 0.6f, diameter * 0.4f);

    {
        // Runs from the centre to the rim: clear up to 0.7 of the radius, faint at 0.8 and darkest
        // at the edge. An outline thickness of 1 and an opaque colour give alphas of 0.1 and 0.5.
        juce::ColourGradient rim (juce::Colours::transparentBlack,
                                  x + diameter * 0.5f,
                                  y + diameter * 0.5f,
                                  blackWithAlpha (outlineThickness * 0.5f * colour.getFloatAlpha()),
                                  x,
                                  y + diameter * 0.5f,
                                  true);
        rim.addColour (0.7, juce::Colours::transparentBlack);
        rim.addColour (0.8, blackWithAlpha (outlineThickness * 0.1f));

        g.setGradientFill (rim);
        g.fillPath (ball);
    }

    // The outline fades with the colour: half-black around an opaque ball, a quarter around one at
    // alpha 0.5.
    g.setColour (blackWithAlpha (colour.getFloatAlpha() * 0.5f));
    g.drawEllipse (x, y, diameter, diameter, outlineThickness);
}

void GlassShapePainter::drawShinyButtonShape (juce::Graphics& g,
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
                                              bool flatOnBottom)
{
    if (w <= strokeWidth * 1.1f || h <= strokeWidth * 1.1f)
        return;

    // Corners larger than half the shorter side would make the arcs overlap: w 60, h 20 and
    // maxCornerSize 15 give 10.
    const float cs = juce::jmin (maxCornerSize, w * 0.5f, h * 0.5f);

    juce::Path outline;
    createRoundedPathForFlatSides (outline, x, y, w, h, cs, flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);

    // The stops at 0.5 and 0.51 make a sharp step from a lighter upper half to a bluer lower one.
    juce::ColourGradient shine (baseColour.overlaidWith (juce::Colours::white.withAlpha (0.0f)),
                                0.0f,
                                y,
                                baseColour.overlaidWith (juce::Colours::blue.withAlpha (0.03f)),
                                0.0f,
                                y + h,
                                false);
    shine.addColour (0.5, baseColour.overlaidWith (juce::Colours::white.withAlpha (0.2f)));
    shine.addColour (0.51, baseColour.overlaidWith (juce::Colours::blue.withAlpha (0.07f)));

    g.setGradientFill (shine);
    g.fillPath (outline);

    // Unlike the lozenge's and the ball's, this outline has a fixed alpha, so it stays as strong
    // around a translucent baseColour.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (outline, juce::PathStrokeType (strokeWidth));
}
