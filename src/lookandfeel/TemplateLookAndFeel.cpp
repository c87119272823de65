#include "TemplateLookAndFeel.h"

#include "GlassWindowButton.h"

#include <utility>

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
    const float d = cornerSize * 2.0f;

    if (curveTopLeft)
    {
        p.startNewSubPath (x, y + cornerSize);
        p.addArc (x, y, d, d, pi * 1.5f, pi * 2.0f);
    }
    else
    {
        p.startNewSubPath (x, y);
    }

    if (curveTopRight)
    {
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

    p.closeSubPath();
}

/** A corner is round only where neither of its sides butts against a neighbour. */
void createRoundedPathForFlatSides (juce::Path& p,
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

/** Focus makes a widget's colour richer, hover and press move it away from its lightness. */
juce::Colour createBaseColour (const juce::Colour& colour, bool hasKeyboardFocus, bool isMouseOver, bool isButtonDown)
{
    const auto c = colour.withMultipliedSaturation (hasKeyboardFocus ? 1.3f : 0.9f);

    if (isButtonDown)
        return c.contrasting (0.2f);

    if (isMouseOver)
        return c.contrasting (0.1f);

    return c;
}

/** Alphas computed from thicknesses may leave 0..1; the 8-bit value is clamped either way. */
juce::Colour blackWithAlpha (float alpha)
{
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}
} // namespace

//==============================================================================
TemplateLookAndFeel::TemplateLookAndFeel()
{
    const juce::uint32 translucentGrey = 0xb2808080; // grey at alpha 0.7

    // Every colour the program's widgets show is set here, also where it matches the
    // toolkit's default, so the look does not depend on those defaults.
    const std::pair<int, juce::uint32> scheme[] = {
        { juce::ToggleButton::tickColourId, translucentGrey },
        { juce::TextEditor::highlightColourId, 0x401111ee },
        { juce::ScrollBar::backgroundColourId, 0x00000000 },
        { juce::ScrollBar::thumbColourId, 0xffffffff },
        { juce::PopupMenu::textColourId, 0xff000000 },
        { juce::PopupMenu::backgroundColourId, 0xffffffff },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, translucentGrey },
        { juce::ComboBox::textColourId, 0xff000000 },
        { juce::ComboBox::backgroundColourId, 0xffffffff },
        { juce::ComboBox::outlineColourId, translucentGrey },
        { juce::ComboBox::buttonColourId, 0x00000000 },
        { juce::Slider::backgroundColourId, 0xffffffff },
        { juce::Slider::textBoxOutlineColourId, translucentGrey },
        { juce::ProgressBar::backgroundColourId, 0xffffffff },
        { juce::ProgressBar::foregroundColourId, 0xffd3d3d3 },
        { juce::TooltipWindow::backgroundColourId, 0xffffffff },
        { juce::TooltipWindow::textColourId, 0xff000000 },
        { juce::TooltipWindow::outlineColourId, 0x4c000000 }, // the text colour at alpha 0.3
        { juce::TextEditor::focusedOutlineColourId, translucentGrey },
        { juce::AlertWindow::backgroundColourId, 0xffededed },
        { titleBarColourId, 0xff3273a1 },
        { focusMarkColourId, 0xff3273a1 }, // the title bar's blue: it reads on the green, red and white buttons
    };

    for (const auto& [id, argb] : scheme)
        setColour (id, juce::Colour (argb));
}

TemplateLookAndFeel::~TemplateLookAndFeel() = default;

//==============================================================================
void TemplateLookAndFeel::drawGlassLozenge (juce::Graphics& g,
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
    if (width <= outlineThickness || height <= outlineThickness)
        return;

    const auto intX = (int) x;
    const auto intY = (int) y;
    const auto intW = (int) width;
    const auto intH = (int) height;

    const float cs = juce::jmin (width * 0.5f, height * 0.5f);
    const float edgeBlurRadius = height * 0.75f + (height - cs * 2.0f);
    const auto intEdge = (int) edgeBlurRadius;

    juce::Path outline;
    createRoundedPathForFlatSides (outline, x, y, width, height, cs, flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);

    {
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
    edge.addColour (1.0 - (double) ((cs * 0.5f) / edgeBlurRadius), juce::Colours::transparentBlack);
    edge.addColour (1.0 - (double) ((cs * 0.25f) / edgeBlurRadius), colour.darker (0.2f).withMultipliedAlpha (0.3f));

    if (! (flatOnLeft || flatOnTop || flatOnBottom))
    {
        g.saveState();
        g.reduceClipRegion (intX, intY, intEdge, intH);
        g.setGradientFill (edge);
        g.fillPath (outline);
        g.restoreState();
    }

    if (! (flatOnRight || flatOnTop || flatOnBottom))
    {
        edge.point1.setX (x + width - edgeBlurRadius);
        edge.point2.setX (x + width);

        g.saveState();
        g.reduceClipRegion (intX + intW - intEdge, intY, intEdge + 2, intH);
        g.setGradientFill (edge);
        g.fillPath (outline);
        g.restoreState();
    }

    {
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

        g.setGradientFill (juce::ColourGradient (colour.brighter (10.0f),
                                                 0.0f,
                                                 y + height * 0.06f,
                                                 juce::Colours::transparentWhite,
                                                 0.0f,
                                                 y + height * 0.4f,
                                                 false));
        g.fillPath (highlight);
    }

    g.setColour (colour.darker (0.4f).withMultipliedAlpha (1.5f));
    g.strokePath (outline, juce::PathStrokeType (outlineThickness));
}

void TemplateLookAndFeel::drawGlassSphere (juce::Graphics& g,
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
        const auto pale = juce::Colours::white.overlaidWith (colour.withMultipliedAlpha (0.3f));

        juce::ColourGradient body (pale, 0.0f, y, pale, 0.0f, y + diameter, false);
        body.addColour (0.4, juce::Colours::white.overlaidWith (colour));

        g.setGradientFill (body);
        g.fillPath (ball);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white,
                                             0.0f,
                                             y + diameter * 0.06f,
                                             juce::Colours::transparentWhite,
                                             0.0f,
                                             y + diameter * 0.3f,
                                             false));
    g.fillEllipse (x + diameter * 0.2f, y + diameter * 0.05f, diameter * 0.6f, diameter * 0.4f);

    {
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

    g.setColour (blackWithAlpha (colour.getFloatAlpha() * 0.5f));
    g.drawEllipse (x, y, diameter, diameter, outlineThickness);
}

void TemplateLookAndFeel::drawShinyButtonShape (juce::Graphics& g,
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

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (outline, juce::PathStrokeType (strokeWidth));
}

//==============================================================================
void TemplateLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                juce::Button& button,
                                                const juce::Colour& backgroundColour,
                                                bool isMouseOverButton,
                                                bool isButtonDown)
{
    const float outlineThickness = ! button.isEnabled()                  ? 0.4f
                                   : (isButtonDown || isMouseOverButton) ? 1.2f
                                                                         : 0.7f;
    const float halfThickness = outlineThickness * 0.5f;

    // A side joined to a neighbour reaches almost to the edge so the two shapes meet.
    const float indentL = button.isConnectedOnLeft() ? 0.1f : halfThickness;
    const float indentR = button.isConnectedOnRight() ? 0.1f : halfThickness;
    const float indentT = button.isConnectedOnTop() ? 0.1f : halfThickness;
    const float indentB = button.isConnectedOnBottom() ? 0.1f : halfThickness;

    const auto baseColour = createBaseColour (backgroundColour,
                                              button.hasKeyboardFocus (true),
                                              isMouseOverButton,
                                              isButtonDown)
                                .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    drawGlassLozenge (g,
                      indentL,
                      indentT,
                      (float) button.getWidth() - indentL - indentR,
                      (float) button.getHeight() - indentT - indentB,
                      baseColour,
                      outlineThickness,
                      button.isConnectedOnLeft(),
                      button.isConnectedOnRight(),
                      button.isConnectedOnTop(),
                      button.isConnectedOnBottom());

    // The richer colour alone hardly shows on a pale button: a keyboard user needs a mark.
    if (button.hasKeyboardFocus (false))
    {
        const auto x = focusMarkInset;
        const auto y = focusMarkInset;
        const auto w = (float) button.getWidth() - 2.0f * focusMarkInset;
        const auto h = (float) button.getHeight() - 2.0f * focusMarkInset;

        if (w > 0.0f && h > 0.0f)
        {
            juce::Path ring;
            createRoundedPathForFlatSides (ring,
                                           x,
                                           y,
                                           w,
                                           h,
                                           juce::jmin (w, h) * 0.5f,
                                           button.isConnectedOnLeft(),
                                           button.isConnectedOnRight(),
                                           button.isConnectedOnTop(),
                                           button.isConnectedOnBottom());
            g.setColour (findColour (focusMarkColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
            g.strokePath (ring, juce::PathStrokeType (focusMarkThickness));
        }
    }
}

void TemplateLookAndFeel::drawTickBox (juce::Graphics& g,
                                       juce::Component& component,
                                       float x,
                                       float y,
                                       float w,
                                       float h,
                                       bool ticked,
                                       bool isEnabled,
                                       bool isMouseOverButton,
                                       bool isButtonDown)
{
    const float boxSize = w * 0.7f;
    const float outlineThickness = ! isEnabled                           ? 0.3f
                                   : (isButtonDown || isMouseOverButton) ? 1.1f
                                                                         : 0.5f;

    const auto tickBoxColour = component.findColour (juce::ToggleButton::tickColourId)
                                   .withMultipliedAlpha (isEnabled ? 1.0f : 0.5f);

    drawGlassSphere (g,
                     x,
                     y + (h - boxSize) * 0.5f,
                     boxSize,
                     createBaseColour (tickBoxColour, true, isMouseOverButton, isButtonDown),
                     outlineThickness);

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);
        tick.applyTransform (juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y));

        g.setColour (isEnabled ? juce::Colours::black : juce::Colours::grey);
        g.strokePath (tick, juce::PathStrokeType (2.5f));
    }
}

void TemplateLookAndFeel::drawProgressBar (juce::Graphics& g,
                                           juce::ProgressBar& bar,
                                           int width,
                                           int height,
                                           double progress,
                                           const juce::String& textToShow)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);

    g.fillAll (background);

    g.setColour (background.contrasting (0.2f));
    g.drawRect (0, 0, width, height);

    // Beyond the ends of 0..1 the fill stops at the border: nothing below 0, the full inner width above 1.
    const auto innerWidth = (float) (width - 2);
    const float fillWidth = juce::jmax (0.0f, juce::jmin (innerWidth * (float) progress, innerWidth));

    drawGlassLozenge (g, 1.0f, 1.0f, fillWidth, (float) (height - 2), foreground, 0.5f, true, true, true, true);

    if (textToShow.isNotEmpty())
    {
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void TemplateLookAndFeel::drawScrollbarButton (juce::Graphics& g,
                                               juce::ScrollBar& bar,
                                               int width,
                                               int height,
                                               int buttonDirection,
                                               bool /*isScrollbarVertical*/,
                                               bool /*isMouseOverButton*/,
                                               bool isButtonDown)
{
    const auto w = (float) width;
    const auto h = (float) height;

    juce::Path arrow;

    switch (buttonDirection)
    {
        case 0: // up
            arrow.addTriangle (w * 0.5f, h * 0.2f, w * 0.1f, h * 0.7f, w * 0.9f, h * 0.7f);
            break;
        case 1: // right
            arrow.addTriangle (w * 0.8f, h * 0.5f, w * 0.3f, h * 0.1f, w * 0.3f, h * 0.9f);
            break;
        case 2: // down
            arrow.addTriangle (w * 0.5f, h * 0.8f, w * 0.1f, h * 0.3f, w * 0.9f, h * 0.3f);
            break;
        case 3: // left
            arrow.addTriangle (w * 0.2f, h * 0.5f, w * 0.7f, h * 0.1f, w * 0.7f, h * 0.9f);
            break;
        default:
            break;
    }

    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId);

    g.setColour (isButtonDown ? thumbColour.contrasting (0.2f) : thumbColour);
    g.fillPath (arrow);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (arrow, juce::PathStrokeType (0.5f));
}

void TemplateLookAndFeel::drawScrollbar (juce::Graphics& g,
                                         juce::ScrollBar& bar,
                                         int x,
                                         int y,
                                         int width,
                                         int height,
                                         bool isScrollbarVertical,
                                         int thumbStartPosition,
                                         int thumbSize,
                                         bool /*isMouseOver*/,
                                         bool /*isMouseDown*/)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    const float slotIndent = juce::jmin (width, height) >= 16 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;

    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto fw = (float) width;
    const auto fh = (float) height;

    juce::Path slot, thumb;
    juce::Point<float> axisStart, axisEnd;

    if (isScrollbarVertical)
    {
        slot.addRoundedRectangle (fx + slotIndent, fy + slotIndent, fw - slotIndent * 2.0f, fh - slotIndent * 2.0f, (fw - slotIndent * 2.0f) * 0.5f);

        if (thumbSize > 0)
            thumb.addRoundedRectangle (fx + thumbIndent,
                                       (float) thumbStartPosition + thumbIndent,
                                       fw - thumbIndent * 2.0f,
                                       (float) thumbSize - thumbIndent * 2.0f,
                                       (fw - thumbIndent * 2.0f) * 0.5f);

        axisStart = { fx, 0.0f };
        axisEnd = { fx + fw * 0.7f, 0.0f };
    }
    else
    {
        slot.addRoundedRectangle (fx + slotIndent, fy + slotIndent, fw - slotIndent * 2.0f, fh - slotIndent * 2.0f, (fh - slotIndent * 2.0f) * 0.5f);

        if (thumbSize > 0)
            thumb.addRoundedRectangle ((float) thumbStartPosition + thumbIndent,
                                       fy + thumbIndent,
                                       (float) thumbSize - thumbIndent * 2.0f,
                                       fh - thumbIndent * 2.0f,
                                       (fh - thumbIndent * 2.0f) * 0.5f);

        axisStart = { 0.0f, fy };
        axisEnd = { 0.0f, fy + fh * 0.7f };
    }

    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId);

    g.setGradientFill (juce::ColourGradient (thumbColour.overlaidWith (juce::Colours::black.withAlpha (0.27f)),
                                             axisStart,
                                             thumbColour.overlaidWith (juce::Colours::black.withAlpha (0.1f)),
                                             axisEnd,
                                             false));
    g.fillPath (slot);

    // The far side of the slot and thumb is shaded again, as if lit from the near side.
    if (isScrollbarVertical)
    {
        axisStart = { fx + fw * 0.6f, 0.0f };
        axisEnd = { fx + fw, 0.0f };
    }
    else
    {
        axisStart = { 0.0f, fy + fh * 0.6f };
        axisEnd = { 0.0f, fy + fh };
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack,
                                             axisStart,
                                             juce::Colours::black.withAlpha (0.1f),
                                             axisEnd,
                                             false));
    g.fillPath (slot);

    g.setColour (thumbColour);
    g.fillPath (thumb);

    g.saveState();

    if (isScrollbarVertical)
        g.reduceClipRegion (x + width / 2, y, width, height);
    else
        g.reduceClipRegion (x, y + height / 2, width, height);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.05f),
                                             axisStart,
                                             juce::Colours::transparentBlack,
                                             axisEnd,
                                             false));
    g.fillPath (thumb);
    g.restoreState();

    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

juce::ImageEffectFilter* TemplateLookAndFeel::getScrollbarEffect()
{
    return nullptr;
}

void TemplateLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        const auto shadow = editor.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);

        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);

        g.setOpacity (1.0f);
        drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow);
    }
    else
    {
        const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);

        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);

        g.setOpacity (1.0f);
        drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow);
    }
}

//==============================================================================
void TemplateLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);

    g.fillAll (background);

    // A faint light-blue stripe on every third pixel row.
    g.setColour (background.overlaidWith (juce::Colours::lightblue.withAlpha (0.17f)));

    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);

    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void TemplateLookAndFeel::drawComboBoxPopupBackground (juce::Graphics& g, int width, int height)
{
    // The drop-down list is a popup menu here, with the menu's colour ids, so it looks the same.
    drawPopupMenuBackground (g, width, height);
}

void TemplateLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g,
                                                              int width,
                                                              int height,
                                                              const juce::PopupMenu::Options& options)
{
    if (dynamic_cast<juce::ComboBox*> (options.getTargetComponent()) != nullptr)
        drawComboBoxPopupBackground (g, width, height);
    else
        drawPopupMenuBackground (g, width, height);
}

void TemplateLookAndFeel::drawMenuBarBackground (juce::Graphics& g,
                                                 int width,
                                                 int height,
                                                 bool /*isMouseOverBar*/,
                                                 juce::MenuBarComponent& menuBar)
{
    const auto colour = createBaseColour (menuBar.findColour (juce::PopupMenu::backgroundColourId), false, false, false);

    if (menuBar.isEnabled())
        drawShinyButtonShape (g, -4.0f, 0.0f, (float) width + 8.0f, (float) height, 0.0f, colour, 0.4f, true, true, true, true);
    else
        g.fillAll (colour);
}

//==============================================================================
void TemplateLookAndFeel::drawComboBox (juce::Graphics& g,
                                        int width,
                                        int height,
                                        bool isButtonDown,
                                        int buttonX,
                                        int buttonY,
                                        int buttonW,
                                        int buttonH,
                                        juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, box.isEnabled() && box.hasKeyboardFocus (false) ? 2 : 1);

    const float outlineThickness = ! box.isEnabled() ? 0.3f
                                   : isButtonDown    ? 1.2f
                                                     : 0.5f;

    drawGlassLozenge (g,
                      (float) buttonX + outlineThickness,
                      (float) buttonY + outlineThickness,
                      (float) buttonW - outlineThickness * 2.0f,
                      (float) buttonH - outlineThickness * 2.0f,
                      box.findColour (juce::ComboBox::buttonColourId),
                      outlineThickness,
                      true,
                      true,
                      true,
                      true);

    if (box.isEnabled())
    {
        const auto bx = (float) buttonX;
        const auto by = (float) buttonY;
        const auto bw = (float) buttonW;
        const auto bh = (float) buttonH;
        const float arrowX = 0.3f;
        const float arrowH = 0.2f;

        juce::Path arrows;
        arrows.addTriangle (bx + bw * 0.5f, by + bh * (0.45f - arrowH), bx + bw * (1.0f - arrowX), by + bh * 0.45f, bx + bw * arrowX, by + bh * 0.45f);
        arrows.addTriangle (bx + bw * 0.5f, by + bh * (0.55f + arrowH), bx + bw * (1.0f - arrowX), by + bh * 0.55f, bx + bw * arrowX, by + bh * 0.55f);

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (arrows);
    }
}

juce::Font TemplateLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (juce::jmin (15.0f, (float) box.getHeight() * 0.85f));
}

juce::Font TemplateLookAndFeel::getPopupMenuFont()
{
    return juce::Font (15.0f);
}

//==============================================================================
void TemplateLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                            int x,
                                            int y,
                                            int width,
                                            int height,
                                            float sliderPos,
                                            float /*minSliderPos*/,
                                            float /*maxSliderPos*/,
                                            juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const bool isMouseOver = slider.isMouseOverOrDragging() && enabled;
    const auto tickBoxColour = slider.findColour (juce::ToggleButton::tickColourId);

    if (style == juce::Slider::LinearBar)
    {
        g.fillAll (slider.findColour (juce::Slider::backgroundColourId).withAlpha (enabled ? 0.5f : 0.15f));

        const auto baseColour = createBaseColour (tickBoxColour.withMultipliedSaturation (enabled ? 1.0f : 0.5f),
                                                  false,
                                                  isMouseOver,
                                                  isMouseOver || slider.isMouseButtonDown());

        drawShinyButtonShape (g,
                              (float) x,
                              (float) y,
                              sliderPos - (float) x,
                              (float) height,
                              0.0f,
                              baseColour,
                              enabled ? 0.9f : 0.3f,
                              true,
                              true,
                              true,
                              true);
        return;
    }

    const auto thumbRadius = (float) getSliderThumbRadius (slider);
    const auto trackColour = juce::Colours::white.withAlpha (0.5f);
    const auto shadedEdge = trackColour.overlaidWith (juce::Colours::black.withAlpha (enabled ? 0.25f : 0.13f));
    const auto lightEdge = trackColour.overlaidWith (juce::Colours::black.withAlpha (0.08f));
    const bool horizontal = slider.isHorizontal();

    juce::Path track;

    if (horizontal)
    {
        const float trackY = (float) y + (float) height * 0.5f - thumbRadius * 0.5f;
        track.addRoundedRectangle ((float) x, trackY, (float) width, thumbRadius, 5.0f);
        g.setGradientFill (juce::ColourGradient (shadedEdge, 0.0f, trackY, lightEdge, 0.0f, trackY + thumbRadius, false));
    }
    else
    {
        const float trackX = (float) x + (float) width * 0.5f - thumbRadius * 0.5f;
        track.addRoundedRectangle (trackX, (float) y, thumbRadius, (float) height, 5.0f);
        g.setGradientFill (juce::ColourGradient (shadedEdge, trackX, 0.0f, lightEdge, trackX + thumbRadius, 0.0f, false));
    }

    g.fillPath (track);

    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.strokePath (track, juce::PathStrokeType (0.5f));

    const auto thumbColour = createBaseColour (tickBoxColour,
                                               slider.hasKeyboardFocus (false) && enabled,
                                               isMouseOver,
                                               slider.isMouseButtonDown() && enabled);
    const float outlineThickness = enabled ? 0.8f : 0.3f;

    if (horizontal)
        drawGlassSphere (g, sliderPos - thumbRadius, (float) y + (float) height * 0.5f - thumbRadius, thumbRadius * 2.0f, thumbColour, outlineThickness);
    else
        drawGlassSphere (g, (float) x + (float) width * 0.5f - thumbRadius, sliderPos - thumbRadius, thumbRadius * 2.0f, thumbColour, outlineThickness);
}

int TemplateLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return juce::jmin (7, slider.getHeight() / 2, slider.getWidth() / 2);
}

juce::Button* TemplateLookAndFeel::createSliderButton (juce::Slider&, bool isIncrement)
{
    return new juce::TextButton (isIncrement ? "+" : "-", juce::String());
}

juce::ImageEffectFilter* TemplateLookAndFeel::getSliderEffect (juce::Slider&)
{
    return nullptr;
}

void TemplateLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool /*isMouseOver*/, bool /*isMouseDragging*/)
{
    const auto fw = (float) w;
    const auto fh = (float) h;
    const float lineThickness = (float) juce::jmin (w, h) * 0.075f;

    for (float i = 0.0f; i < 1.0f; i += 0.3f)
    {
        g.setColour (juce::Colours::lightgrey);
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, lineThickness);

        g.setColour (juce::Colours::darkgrey);
        g.drawLine (fw * i + lineThickness, fh + 1.0f, fw + 1.0f, fh * i + lineThickness, lineThickness);
    }
}

//==============================================================================
void TemplateLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window,
                                                      juce::Graphics& g,
                                                      int w,
                                                      int h,
                                                      int titleSpaceX,
                                                      int titleSpaceW,
                                                      const juce::Image* icon,
                                                      bool drawTitleTextOnLeft)
{
    const bool isActive = window.isActiveWindow();
    const auto background = window.getBackgroundColour();

    // A window that has not set its own title-bar colour gets ours; asking the window alone
    // would assert when its look-and-feel is another one.
    const auto titleBarColour = window.isColourSpecified (titleBarColourId) ? window.findColour (titleBarColourId)
                                                                            : findColour (titleBarColourId);

    g.setGradientFill (juce::ColourGradient (titleBarColour, 0.0f, 0.0f, background, 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);

    const juce::Font font ((float) h * 0.65f, juce::Font::bold);
    g.setFont (font);

    int textW = font.getStringWidth (window.getName());
    int iconW = 0;
    int iconH = 0;

    if (icon != nullptr)
    {
        iconH = (int) font.getHeight();
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    textW = juce::jmin (titleSpaceW, textW + iconW);

    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);

    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr)
    {
        g.setOpacity (isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (isActive ? background.contrasting (0.7f) : background.contrasting (0.4f));
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* TemplateLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Spelt ::GlassWindowButton: the toolkit's base class has a private nested class of that name.
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        const float crossThickness = 0.25f * 1.4f;

        juce::Path cross;
        cross.addLineSegment (juce::Line<float> (0.0f, 0.0f, 1.0f, 1.0f), crossThickness);
        cross.addLineSegment (juce::Line<float> (1.0f, 0.0f, 0.0f, 1.0f), crossThickness);

        return new ::GlassWindowButton ("close", closeButtonColour, cross, cross);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        juce::Path bar;
        bar.addLineSegment (juce::Line<float> (0.0f, 0.5f, 1.0f, 0.5f), 0.25f);

        return new ::GlassWindowButton ("minimise", minimiseButtonColour, bar, bar);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        juce::Path plus;
        plus.addLineSegment (juce::Line<float> (0.5f, 0.0f, 0.5f, 1.0f), 0.25f);
        plus.addLineSegment (juce::Line<float> (0.0f, 0.5f, 1.0f, 0.5f), 0.25f);

        // Full screen: two overlapping squares, the rear one open where the front one covers it.
        juce::Path squares;
        squares.startNewSubPath (45.0f, 100.0f);
        squares.lineTo (0.0f, 100.0f);
        squares.lineTo (0.0f, 0.0f);
        squares.lineTo (100.0f, 0.0f);
        squares.lineTo (100.0f, 45.0f);
        squares.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        juce::PathStrokeType (30.0f).createStrokedPath (squares, squares);

        return new ::GlassWindowButton ("maximise", maximiseButtonColour, plus, squares);
    }

    return nullptr;
}

void TemplateLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&,
                                                         int titleBarX,
                                                         int titleBarY,
                                                         int titleBarW,
                                                         int titleBarH,
                                                         juce::Button* minimiseButton,
                                                         juce::Button* maximiseButton,
                                                         juce::Button* closeButton,
                                                         bool positionTitleBarButtonsOnLeft)
{
    const int buttonW = titleBarH - titleBarH / 8;

    // On the right: close at the edge after a gap of a quarter button, then maximise, minimise.
    // On the left: close, minimise, maximise, side by side.
    int x = positionTitleBarButtonsOnLeft ? titleBarX + 4
                                          : titleBarX + titleBarW - buttonW - buttonW / 4;

    if (closeButton != nullptr)
    {
        closeButton->setBounds (x, titleBarY, buttonW, titleBarH);
        x += positionTitleBarButtonsOnLeft ? buttonW : -(buttonW + buttonW / 4);
    }

    if (positionTitleBarButtonsOnLeft)
        std::swap (minimiseButton, maximiseButton);

    if (maximiseButton != nullptr)
    {
        maximiseButton->setBounds (x, titleBarY, buttonW, titleBarH);
        x += positionTitleBarButtonsOnLeft ? buttonW : -buttonW;
    }

    if (minimiseButton != nullptr)
        minimiseButton->setBounds (x, titleBarY, buttonW, titleBarH);
}
