/*
 * Draws the look-and-feel's widgets straight into the graphics context it is given. For the glossy
 * ones, the component's enabled, focus, hover and press state is first turned into a base colour
 * and an outline thickness, GlassShapePainter then draws the body, and marks such as ticks, arrows
 * and focus rings go on top. Scroll bars, slider tracks, menus and outlines are built here from
 * plain fills, paths and gradients. Colours come from the component where one is passed and from
 * the stored look-and-feel otherwise, which also supplies the focus mark's colour and the slider's
 * thumb radius. No drawing call depends on an earlier one.
 */
#include "GlassWidgetPainter.h"

#include "GlassShapePainter.h"

namespace
{
/** Focus makes a widget's colour richer, hover and press move it away from its lightness. */
juce::Colour createBaseColour (const juce::Colour& colour, bool hasKeyboardFocus, bool isMouseOver, bool isButtonDown)
{
    // Saturation is scaled, so a pure grey looks the same with and without focus; callers that
    // must show focus on such colours need a mark of their own.
    const auto c = colour.withMultipliedSaturation (hasKeyboardFocus ? 1.3f : 0.9f);

    // Press is tested before hover because a pressed widget is usually under the mouse as well;
    // the two steps do not add up, the result is 0.2 and not 0.3.
    if (isButtonDown)
        return c.contrasting (0.2f);

    if (isMouseOver)
        return c.contrasting (0.1f);

    return c;
}
} // namespace

GlassWidgetPainter::GlassWidgetPainter (juce::LookAndFeel& lf)
    : lookAndFeel (lf)
{
}

void GlassWidgetPainter::drawButtonBackground (juce::Graphics& g,
                                               juce::Button& button,
                                               const juce::Colour& backgroundColour,
                                               bool isMouseOverButton,
                                               bool isButtonDown) const
{
    // Disabled is tested first, so a disabled button keeps its thin outline even under the mouse.
    const float outlineThickness = ! button.isEnabled()                  ? 0.4f
                                   : (isButtonDown || isMouseOverButton) ? 1.2f
                                                                         : 0.7f;
    // A stroke reaches half its thickness beyond its path, so a free side is moved in by that much
    // to keep the outline within the button. A hovered button 100 wide and joined on the right is
    // drawn 100 - 0.6 - 0.1 = 99.3 wide.
    const float halfThickness = outlineThickness * 0.5f;

    // A side joined to a neighbour reaches almost to the edge so the two shapes meet.
    const float indentL = button.isConnectedOnLeft() ? 0.1f : halfThickness;
    const float indentR = button.isConnectedOnRight() ? 0.1f : halfThickness;
    const float indentT = button.isConnectedOnTop() ? 0.1f : halfThickness;
    const float indentB = button.isConnectedOnBottom() ? 0.1f : halfThickness;

    // Here focus inside a child component counts too, while the ring below asks for focus on the
    // button itself. The alpha is halved last, so a disabled button fades without its hue or
    // contrast being worked out differently.
    const auto baseColour = createBaseColour (backgroundColour,
                                              button.hasKeyboardFocus (true),
                                              isMouseOverButton,
                                              isButtonDown)
                                .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    GlassShapePainter::drawGlassLozenge (g,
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
        // The ring is inset equally on all four sides, joined or not, so it stays clear of the
        // neighbour's edge.
        const auto x = focusMarkInset;
        const auto y = focusMarkInset;
        const auto w = (float) button.getWidth() - 2.0f * focusMarkInset;
        const auto h = (float) button.getHeight() - 2.0f * focusMarkInset;

        // A button no wider or higher than twice the inset has no room for a ring and gets none.
        if (w > 0.0f && h > 0.0f)
        {
            juce::Path ring;
            // Half the shorter side as radius gives the ring fully round ends; the same flat sides
            // as the lozenge keep its corners square where the button is joined.
            GlassShapePainter::createRoundedPathForFlatSides (ring,
                                                              x,
                                                              y,
                                                              w,
                                                              h,
                                                              juce::jmin (w, h) * 0.5f,
                                                              button.isConnectedOnLeft(),
                                                              button.isConnectedOnRight(),
                                                              button.isConnectedOnTop(),
                                                              button.isConnectedOnBottom());
            // This colour is asked of the look-and-feel, so setting it on a single button has no
            // effect.
            g.setColour (lookAndFeel.findColour (focusMarkColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
            g.strokePath (ring, juce::PathStrokeType (focusMarkThickness));
        }
    }
}

void GlassWidgetPainter::drawTickBox (juce::Graphics& g,
                                      juce::Component& component,
                                      float x,
                                      float y,
                                      float w,
                                      float h,
                                      bool ticked,
                                      bool isEnabled,
                                      bool isMouseOverButton,
                                      bool isButtonDown) const
{
    // The ball's size depends on the width alone and the height just centres it: with w = 20 and h
    // = 24 it is 14 across and starts 5 below y.
    const float boxSize = w * 0.7f;
    const float outlineThickness = ! isEnabled                           ? 0.3f
                                   : (isButtonDown || isMouseOverButton) ? 1.1f
                                                                         : 0.5f;

    // The tick colour id tints the ball; the tick itself is black or grey further down.
    const auto tickBoxColour = component.findColour (juce::ToggleButton::tickColourId)
                                   .withMultipliedAlpha (isEnabled ? 1.0f : 0.5f);

    // Focus is passed as true whatever the real state, so the ball gets the richer colour at all
    // times and does not show focus.
    GlassShapePainter::drawGlassSphere (g,
                                        x,
                                        y + (h - boxSize) * 0.5f,
                                        boxSize,
                                        createBaseColour (tickBoxColour, true, isMouseOverButton, isButtonDown),
                                        outlineThickness);

    if (ticked)
    {
        // The tick is laid out on a grid of 9 units, then scaled and moved, in that order, so x
        // and y are not scaled. With w = h = 18 it runs from (3, 6) through (6, 12) to (12, 0)
        // relative to x and y, which lets its end rise above the ball's top at 2.7.
        juce::Path tick;
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);
        tick.applyTransform (juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y));

        g.setColour (isEnabled ? juce::Colours::black : juce::Colours::grey);
        // The stroke is applied after the transform, so its 2.5 thickness is the same for every
        // box size.
        g.strokePath (tick, juce::PathStrokeType (2.5f));
    }
}

void GlassWidgetPainter::drawProgressBar (juce::Graphics& g,
                                          juce::ProgressBar& bar,
                                          int width,
                                          int height,
                                          double progress,
                                          const juce::String& textToShow) const
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);

    // Fills the whole clip region; the border and the bar must come after it.
    g.fillAll (background);

    g.setColour (background.contrasting (0.2f));
    g.drawRect (0, 0, width, height);

    // Beyond the ends of 0..1 the fill stops at the border: nothing below 0, the full inner width above 1.
    const auto innerWidth = (float) (width - 2);
    // With width = 102 the inner width is 100, so a progress of 0.25 gives 25, 1.5 gives 100 and
    // -1 gives 0.
    const float fillWidth = juce::jmax (0.0f, juce::jmin (innerWidth * (float) progress, innerWidth));

    // Starting at 1, 1 and staying 2 short of the height leaves the one-pixel border visible
    // around the fill.
    GlassShapePainter::drawGlassLozenge (g, 1.0f, 1.0f, fillWidth, (float) (height - 2), foreground, 0.5f, true, true, true, true);

    if (textToShow.isNotEmpty())
    {
        // The text can lie partly on the fill and partly on the background, so its colour is
        // chosen to stand out from both.
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void GlassWidgetPainter::drawScrollbarButton (juce::Graphics& g,
                                              juce::ScrollBar& bar,
                                              int width,
                                              int height,
                                              int buttonDirection,
                                              bool isButtonDown) const
{
    const auto w = (float) width;
    const auto h = (float) height;

    juce::Path arrow;

    // Each triangle is given as its tip and then the two ends of its base, in fractions of the
    // button. For a 20 x 20 button pointing up, the tip is at (10, 4) and the base runs from (2,
    // 14) to (18, 14).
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
        // An unknown direction leaves the path empty, so the fill and stroke below draw nothing.
        default:
            break;
    }

    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId);

    g.setColour (isButtonDown ? thumbColour.contrasting (0.2f) : thumbColour);
    g.fillPath (arrow);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (arrow, juce::PathStrokeType (0.5f));
}

// Builds the slot and thumb once as paths, then paints them in layers: slot colour, slot shading,
// thumb colour, thumb shading, thumb outline. The order matters, as each layer covers or tints the
// ones before it. Both orientations share the painting code and differ in the paths, gradient axes
// and clip alone.
void GlassWidgetPainter::drawScrollbar (juce::Graphics& g,
                                        juce::ScrollBar& bar,
                                        int x,
                                        int y,
                                        int width,
                                        int height,
                                        bool isScrollbarVertical,
                                        int thumbStartPosition,
                                        int thumbSize) const
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    // A bar under 16 pixels thick gives its slot the full breadth; the thumb is one pixel further
    // in either way. A vertical bar 16 wide gets a slot 14 wide with radius 7 and a thumb 12 wide
    // with radius 6.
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

        // With no thumb to show, the path stays empty and the later fills and the stroke of it
        // have no effect. The start position is used without adding y, so it must be in the same
        // coordinates as y, not relative to it.
        if (thumbSize > 0)
            thumb.addRoundedRectangle (fx + thumbIndent,
                                       (float) thumbStartPosition + thumbIndent,
                                       fw - thumbIndent * 2.0f,
                                       (float) thumbSize - thumbIndent * 2.0f,
                                       (fw - thumbIndent * 2.0f) * 0.5f);

        // The axis runs across the bar, not along it, so the shading looks the same at any scroll
        // position. It ends at 70% of the breadth; beyond that the end colour carries on.
        axisStart = { fx, 0.0f };
        axisEnd = { fx + fw * 0.7f, 0.0f };
    }
    else
    {
        slot.addRoundedRectangle (fx + slotIndent, fy + slotIndent, fw - slotIndent * 2.0f, fh - slotIndent * 2.0f, (fh - slotIndent * 2.0f) * 0.5f);

        // As in the vertical case, thumbStartPosition is not relative to x.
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

    // The slot is painted in the thumb's own colour, darkened more at the near edge (0.27) than at
    // the far one (0.1), so changing the thumb colour changes the slot as well.
    g.setGradientFill (juce::ColourGradient (thumbColour.overlaidWith (juce::Colours::black.withAlpha (0.27f)),
                                             axisStart,
                                             thumbColour.overlaidWith (juce::Colours::black.withAlpha (0.1f)),
                                             axisEnd,
                                             false));
    g.fillPath (slot);

    // The far side of the slot and thumb is shaded again, as if lit from the near side.
    if (isScrollbarVertical)
    {
        // The axis is replaced here for the two shading passes that follow, the slot's and the
        // thumb's; the first slot fill must be done by now.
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

    // The plain colour replaces the gradient as the current fill, and the thumb covers the slot's
    // shading beneath it.
    g.setColour (thumbColour);
    g.fillPath (thumb);

    // The saved state confines the clip below to the thumb's shading; without the restore, the
    // outline at the end would be cut to half the thumb.
    g.saveState();

    // The clip starts at the middle and keeps the full width or height, so it sticks out past the
    // far edge. That does no harm, since reducing a clip can just intersect it with what was
    // there.
    if (isScrollbarVertical)
        g.reduceClipRegion (x + width / 2, y, width, height);
    else
        g.reduceClipRegion (x, y + height / 2, width, height);

    // This shading runs the other way from the slot's: dark first, fading out at the far edge. For
    // a vertical bar 20 wide at x = 0 the clip begins at 10 and the fade goes from 12 to 20, so
    // between 10 and 12 the darkening is constant.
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

void GlassWidgetPainter::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) const
{
    // A disabled editor gets neither outline nor shadow.
    if (! editor.isEnabled())
        return;

    // A read-only editor takes the plain outline even when focused, so the strong one tells the
    // user that typing will have an effect.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        const auto shadow = editor.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);

        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);

        g.setOpacity (1.0f);
        // One colour for both edge pairs makes this an inner shadow and not a raised edge. The
        // extra 2 of height push the lower part past the bottom: of the four shadow rows there,
        // two fall within the given height, which keeps the shadow lighter below than above.
        juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow);
    }
    else
    {
        const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);

        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);

        g.setOpacity (1.0f);
        // The same trick with a thickness of 3 leaves a single shadow row at the bottom.
        juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow);
    }
}

//==============================================================================
void GlassWidgetPainter::drawPopupMenuBackground (juce::Graphics& g, int width, int height) const
{
    // No component is passed in, so the colours come from the look-and-feel and not from a
    // particular menu.
    const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);

    g.fillAll (background);

    // A faint light-blue stripe on every third pixel row.
    g.setColour (background.overlaidWith (juce::Colours::lightblue.withAlpha (0.17f)));

    // For a height of 10 the stripes are at rows 0, 3, 6 and 9.
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);

    // The border goes on last, so the stripes do not show through as part of it beyond its own
    // transparency.
    g.setColour (lookAndFeel.findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void GlassWidgetPainter::drawComboBoxPopupBackground (juce::Graphics& g, int width, int height) const
{
    // The drop-down list is a popup menu here, with the menu's colour ids, so it looks the same.
    drawPopupMenuBackground (g, width, height);
}

void GlassWidgetPainter::drawPopupMenuBackgroundWithOptions (juce::Graphics& g,
                                                             int width,
                                                             int height,
                                                             const juce::PopupMenu::Options& options) const
{
    // A combo box is recognised by the type of the menu's target. Without a target the cast gives
    // null, and the plain menu background is used.
    if (dynamic_cast<juce::ComboBox*> (options.getTargetComponent()) != nullptr)
        drawComboBoxPopupBackground (g, width, height);
    else
        drawPopupMenuBackground (g, width, height);
}

void GlassWidgetPainter::drawMenuBarBackground (juce::Graphics& g,
                                                int width,
                                                int height,
                                                juce::MenuBarComponent& menuBar) const
{
    // With all states off, this just mutes the colour to 0.9 of its saturation; a menu bar does
    // not react to hover here.
    const auto colour = createBaseColour (menuBar.findColour (juce::PopupMenu::backgroundColourId), false, false, false);

    // The shape is drawn 4 pixels beyond each side, from -4 to 204 for a width of 200, so that its
    // left and right outlines fall outside the bar and just the top and bottom edges show.
    if (menuBar.isEnabled())
        GlassShapePainter::drawShinyButtonShape (g, -4.0f, 0.0f, (float) width + 8.0f, (float) height, 0.0f, colour, 0.4f, true, true, true, true);
    else
        g.fillAll (colour);
}

//==============================================================================
void GlassWidgetPainter::drawComboBox (juce::Graphics& g,
                                       int width,
                                       int height,
                                       bool isButtonDown,
                                       int buttonX,
                                       int buttonY,
                                       int buttonW,
                                       int buttonH,
                                       juce::ComboBox& box) const
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // A thicker outline is the box's focus mark, shown while it is enabled and itself holds the
    // focus.
    g.drawRect (0, 0, width, height, box.isEnabled() && box.hasKeyboardFocus (false) ? 2 : 1);

    const float outlineThickness = ! box.isEnabled() ? 0.3f
                                   : isButtonDown    ? 1.2f
                                                     : 0.5f;

    // The button is inset by the full outline thickness, so it shrinks a little when pressed: a
    // 20-pixel button is 19 wide at rest and 17.6 wide while down.
    GlassShapePainter::drawGlassLozenge (g,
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

    // A disabled box keeps its button but has no arrows.
    if (box.isEnabled())
    {
        const auto bx = (float) buttonX;
        const auto by = (float) buttonY;
        const auto bw = (float) buttonW;
        const auto bh = (float) buttonH;
        const float arrowX = 0.3f;
        const float arrowH = 0.2f;

        juce::Path arrows;
        // Two arrows point up and down from bases at 45% and 55% of the height, with tips at 25%
        // and 75%. In a button 20 high the bases are at 9 and 11 and the tips at 5 and 15,
        // measured from buttonY.
        arrows.addTriangle (bx + bw * 0.5f, by + bh * (0.45f - arrowH), bx + bw * (1.0f - arrowX), by + bh * 0.45f, bx + bw * arrowX, by + bh * 0.45f);
        arrows.addTriangle (bx + bw * 0.5f, by + bh * (0.55f + arrowH), bx + bw * (1.0f - arrowX), by + bh * 0.55f, bx + bw * arrowX, by + bh * 0.55f);

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (arrows);
    }
}

juce::Font GlassWidgetPainter::getComboBoxFont (juce::ComboBox& box)
{
    // The text shrinks with low boxes and stops growing at 15: a box 16 high gets 13.6, while one
    // 18 high would get 15.3 and is capped.
    return juce::Font (juce::jmin (15.0f, (float) box.getHeight() * 0.85f));
}

juce::Font GlassWidgetPainter::getPopupMenuFont()
{
    // Equal to the cap in getComboBoxFont, so the list's items match the text of a box at least 18
    // high.
    return juce::Font (15.0f);
}

//==============================================================================
void GlassWidgetPainter::drawLinearSlider (juce::Graphics& g,
                                           int x,
                                           int y,
                                           int width,
                                           int height,
                                           float sliderPos,
                                           juce::Slider::SliderStyle style,
                                           juce::Slider& slider) const
{
    const bool enabled = slider.isEnabled();
    // Dragging counts as hovering, so the highlight stays when the mouse leaves the slider during
    // a drag; a disabled slider is never highlighted.
    const bool isMouseOver = slider.isMouseOverOrDragging() && enabled;
    const auto tickBoxColour = slider.findColour (juce::ToggleButton::tickColourId);

    if (style == juce::Slider::LinearBar)
    {
        g.fillAll (slider.findColour (juce::Slider::backgroundColourId).withAlpha (enabled ? 0.5f : 0.15f));

        // Hover is also passed as press, so a bar under the mouse takes the stronger 0.2 contrast
        // at once.
        const auto baseColour = createBaseColour (tickBoxColour.withMultipliedSaturation (enabled ? 1.0f : 0.5f),
                                                  false,
                                                  isMouseOver,
                                                  isMouseOver || slider.isMouseButtonDown());

        // The fill's right edge is the slider position: with x = 1 and sliderPos = 61 it is 60
        // wide.
        GlassShapePainter::drawShinyButtonShape (g,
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

    // Asking the look-and-feel, not getSliderThumbRadius here, lets an overridden radius take
    // effect in the drawing too.
    const auto thumbRadius = (float) lookAndFeel.getSliderThumbRadius (slider);
    const auto trackColour = juce::Colours::white.withAlpha (0.5f);
    const auto shadedEdge = trackColour.overlaidWith (juce::Colours::black.withAlpha (enabled ? 0.25f : 0.13f));
    const auto lightEdge = trackColour.overlaidWith (juce::Colours::black.withAlpha (0.08f));
    const bool horizontal = slider.isHorizontal();

    juce::Path track;

    // The track is as thick as the thumb's radius, half the ball's diameter, and centred across
    // the slider. With a height of 30 and a radius of 7 it begins 11.5 below y and is 7 thick, and
    // the gradient spans exactly that thickness.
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

    // Focus and press are masked by the enabled state, as the hover flag already is, so a disabled
    // thumb does not light up.
    const auto thumbColour = createBaseColour (tickBoxColour,
                                               slider.hasKeyboardFocus (false) && enabled,
                                               isMouseOver,
                                               slider.isMouseButtonDown() && enabled);
    const float outlineThickness = enabled ? 0.8f : 0.3f;

    // The sphere is placed by its top-left corner, so the radius is subtracted to put its centre
    // on sliderPos: position 50 with radius 7 covers 43 to 57. At either end of the track the ball
    // therefore reaches a radius beyond it.
    if (horizontal)
        GlassShapePainter::drawGlassSphere (g, sliderPos - thumbRadius, (float) y + (float) height * 0.5f - thumbRadius, thumbRadius * 2.0f, thumbColour, outlineThickness);
    else
        GlassShapePainter::drawGlassSphere (g, (float) x + (float) width * 0.5f - thumbRadius, sliderPos - thumbRadius, thumbRadius * 2.0f, thumbColour, outlineThickness);
}

int GlassWidgetPainter::getSliderThumbRadius (juce::Slider& slider)
{
    // Halving both sides keeps the whole ball inside the slider: at 200 x 20 the radius is the
    // maximum of 7, at 200 x 10 it is 5.
    return juce::jmin (7, slider.getHeight() / 2, slider.getWidth() / 2);
}

juce::Button* GlassWidgetPainter::createSliderButton (bool isIncrement)
{
    // The caller takes ownership of the new button.
    return new juce::TextButton (isIncrement ? "+" : "-", juce::String());
}

void GlassWidgetPainter::drawCornerResizer (juce::Graphics& g, int w, int h)
{
    const auto fw = (float) w;
    const auto fh = (float) h;
    const float lineThickness = (float) juce::jmin (w, h) * 0.075f;

    // Four passes, at 0, 0.3, 0.6 and 0.9, draw diagonals from the bottom edge to the right edge
    // that get shorter towards the corner. For a 20 x 20 resizer they start at x = 0, 6, 12 and 18
    // and are 1.5 thick; the extra pixel at each end carries them past the edge.
    for (float i = 0.0f; i < 1.0f; i += 0.3f)
    {
        g.setColour (juce::Colours::lightgrey);
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, lineThickness);

        g.setColour (juce::Colours::darkgrey);
        // The dark line is shifted towards the corner by one thickness, so it lies beside the
        // light one and the pair looks like a groove.
        g.drawLine (fw * i + lineThickness, fh + 1.0f, fw + 1.0f, fh * i + lineThickness, lineThickness);
    }
}
