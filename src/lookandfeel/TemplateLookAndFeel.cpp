/*
 * Answers the toolkit's drawing and widget-making calls by passing them on to painter objects and
 * static painter functions. The constructor fills this object's colour table, and the painters,
 * which hold a reference back to this object, look colours up there while drawing, so the table
 * has to be filled before anything is painted. Most overrides just drop the arguments their
 * painter has no use for. Alert boxes take a longer path: createAlertWindow has the new box marked
 * with a button colour, and drawButtonBackground finds that colour through the button's parent
 * each time the button is painted.
 */
#include "TemplateLookAndFeel.h"

#include "ColourScheme.h"
#include "GlassShapePainter.h"

#include <utility>

namespace
{
/**
    A box's buttons are made by the toolkit without a colour of their own: one in a box that
    carries a button colour (GlassAlertPainter::colourButtonsOf) is drawn in it; any other
    button in the colour it has.
*/
juce::Colour buttonColourOf (const juce::Button& button, juce::Colour colourItHas)
{
    // Only the direct parent is examined. The cast gives null both for a button without a parent
    // and for one whose parent is some other component, so a button nested deeper inside a box
    // counts as an ordinary one.
    const auto* box = dynamic_cast<const juce::AlertWindow*> (button.getParentComponent());

    // The null test has to come first, because the last test dereferences box. A toggled button
    // keeps the colour passed in, since the toolkit picks a separate colour for the on state.
    // isColourSpecified looks only at colours set on the component itself, not at those of the
    // look-and-feel, so a colour set on the button wins over the box's, and a box without one of
    // its own changes nothing.
    if (box == nullptr || button.getToggleState() || button.isColourSpecified (juce::TextButton::buttonColourId)
        || ! box->isColourSpecified (juce::TextButton::buttonColourId))
        return colourItHas;

    // Reached only when the box itself has the colour, so findColour returns that one and does not
    // fall back to the look-and-feel's default.
    return box->findColour (juce::TextButton::buttonColourId);
}
} // namespace

//==============================================================================
TemplateLookAndFeel::TemplateLookAndFeel()
{
    // Every colour the program's widgets show is set here, also where it matches the
    // toolkit's default, so the look does not depend on those defaults.
    const std::pair<int, juce::Colour> scheme[] = {
        { juce::ToggleButton::tickColourId, ColourScheme::translucentGrey },
        { juce::TextEditor::highlightColourId, ColourScheme::textSelection },
        { juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack },
        { juce::ScrollBar::thumbColourId, ColourScheme::widgetFace },
        { juce::PopupMenu::textColourId, ColourScheme::widgetText },
        { juce::PopupMenu::backgroundColourId, ColourScheme::widgetFace },
        { juce::PopupMenu::highlightedTextColourId, ColourScheme::widgetFace },
        { juce::PopupMenu::highlightedBackgroundColourId, ColourScheme::translucentGrey },
        { juce::ComboBox::textColourId, ColourScheme::widgetText },
        { juce::ComboBox::backgroundColourId, ColourScheme::widgetFace },
        { juce::ComboBox::outlineColourId, ColourScheme::translucentGrey },
        { juce::ComboBox::buttonColourId, juce::Colours::transparentBlack },
        { juce::Slider::backgroundColourId, ColourScheme::widgetFace },
        { juce::Slider::textBoxOutlineColourId, ColourScheme::translucentGrey },
        { juce::ProgressBar::backgroundColourId, ColourScheme::widgetFace },
        { juce::ProgressBar::foregroundColourId, ColourScheme::progressFill },
        { juce::TooltipWindow::backgroundColourId, ColourScheme::widgetFace },
        { juce::TooltipWindow::textColourId, ColourScheme::widgetText },
        { juce::TooltipWindow::outlineColourId, ColourScheme::tooltipOutline },
        { juce::TextEditor::focusedOutlineColourId, ColourScheme::translucentGrey },
        { juce::AlertWindow::backgroundColourId, ColourScheme::alertBackground },
        { titleBarColourId, ColourScheme::titleBar },
        { focusMarkColourId, ColourScheme::focusMark },
    };

    // The base class constructor has already entered its own defaults, and setColour replaces the
    // entry for an id that is present. Ids missing from the table therefore keep the
    // LookAndFeel_V2 colour. If an id were listed twice, the later row would win.
    for (const auto& [id, colour] : scheme)
        setColour (id, colour);
}

// The painters are members, so they go before the base class that holds the colours they refer to.
// Components must stop using this object before it is destroyed; the toolkit asserts this in debug
// builds.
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
    // The colour comes from the caller and this function is static, so the colour table set up in
    // the constructor plays no part here.
    GlassShapePainter::drawGlassLozenge (g, x, y, width, height, colour, outlineThickness, flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);
}

void TemplateLookAndFeel::drawGlassSphere (juce::Graphics& g,
                                           float x,
                                           float y,
                                           float diameter,
                                           const juce::Colour& colour,
                                           float outlineThickness)
{
    // Static like the lozenge: a caller can draw a sphere without having a look-and-feel object at
    // hand, and passes the final colour, including any transparency.
    GlassShapePainter::drawGlassSphere (g, x, y, diameter, colour, outlineThickness);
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
    // Uses no member of this object, but unlike the two shapes above it is not static, so a caller
    // needs an instance.
    GlassShapePainter::drawShinyButtonShape (g, x, y, w, h, maxCornerSize, baseColour, strokeWidth, flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);
}

//==============================================================================
void TemplateLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                juce::Button& button,
                                                const juce::Colour& backgroundColour,
                                                bool isMouseOverButton,
                                                bool isButtonDown)
{
    // The colour is worked out on every paint and not stored in the button, so a change to the
    // box's colour shows at the next repaint. For an untoggled button without its own colour, in a
    // box that has one, backgroundColour is replaced; in the other cases it goes through as it
    // came.
    widgetPainter.drawButtonBackground (g, button, buttonColourOf (button, backgroundColour), isMouseOverButton, isButtonDown);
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
    // The enabled state is passed separately from the component, so the painter is told what the
    // caller wants shown. The four bool arguments have the same type, and the compiler would not
    // notice if two of them were swapped.
    widgetPainter.drawTickBox (g, component, x, y, w, h, ticked, isEnabled, isMouseOverButton, isButtonDown);
}

void TemplateLookAndFeel::drawProgressBar (juce::Graphics& g,
                                           juce::ProgressBar& bar,
                                           int width,
                                           int height,
                                           double progress,
                                           const juce::String& textToShow)
{
    // progress is passed on without clamping. The toolkit uses values outside 0 to 1 for a bar
    // whose progress is unknown, and clamping here would turn those into an empty or a full bar.
    widgetPainter.drawProgressBar (g, bar, width, height, progress, textToShow);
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
    // The orientation can be dropped because buttonDirection already implies it: the toolkit
    // counts 0 up, 1 right, 2 down and 3 left, so an even value belongs to a vertical bar.
    widgetPainter.drawScrollbarButton (g, bar, width, height, buttonDirection, isButtonDown);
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
    // The mouse states end here, so the painter cannot tell from its arguments whether the thumb
    // is hovered or dragged. thumbStartPosition and thumbSize are lengths in pixels along the
    // bar's direction, which is why isScrollbarVertical must go with them.
    widgetPainter.drawScrollbar (g, bar, x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize);
}

juce::ImageEffectFilter* TemplateLookAndFeel::getScrollbarEffect()
{
    // Null tells the toolkit to draw scroll bars without an image effect, so what drawScrollbar
    // paints reaches the screen unfiltered.
    return nullptr;
}

void TemplateLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    widgetPainter.drawTextEditorOutline (g, width, height, editor);
}

//==============================================================================
void TemplateLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    widgetPainter.drawPopupMenuBackground (g, width, height);
}

void TemplateLookAndFeel::drawComboBoxPopupBackground (juce::Graphics& g, int width, int height)
{
    // Not an override, so the toolkit does not call it as a look-and-feel operation; its own
    // request for a menu background arrives through drawPopupMenuBackgroundWithOptions.
    widgetPainter.drawComboBoxPopupBackground (g, width, height);
}

void TemplateLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g,
                                                              int width,
                                                              int height,
                                                              const juce::PopupMenu::Options& options)
{
    // The options must be passed on, because the menu's target component in them is what tells a
    // combo box's list from other menus. The plain drawPopupMenuBackground receives only a size
    // and cannot make that choice.
    widgetPainter.drawPopupMenuBackgroundWithOptions (g, width, height, options);
}

void TemplateLookAndFeel::drawMenuBarBackground (juce::Graphics& g,
                                                 int width,
                                                 int height,
                                                 bool /*isMouseOverBar*/,
                                                 juce::MenuBarComponent& menuBar)
{
    // The mouse-over state is dropped, while the component itself is passed on for whatever the
    // painter needs to read from it.
    widgetPainter.drawMenuBarBackground (g, width, height, menuBar);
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
    // The button rectangle is in the box's own coordinates, like width and height, and
    // isButtonDown refers to that button area and not to a separate component.
    widgetPainter.drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font TemplateLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Goes through a static function, which has no access to the painter's look-and-feel
    // reference; the box is the only input.
    return GlassWidgetPainter::getComboBoxFont (box);
}

juce::Font TemplateLookAndFeel::getPopupMenuFont()
{
    // Takes no menu or box, so the same call serves ordinary menus and drop-down lists, and a
    // list's item font can differ from the one getComboBoxFont gives its box.
    return GlassWidgetPainter::getPopupMenuFont();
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
    // The two dropped positions belong to sliders with a minimum and a maximum thumb. The painter
    // gets the single sliderPos, a pixel position and not the slider's value, together with the
    // style that tells it which axis that position lies on.
    widgetPainter.drawLinearSlider (g, x, y, width, height, sliderPos, style, slider);
}

int TemplateLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // The toolkit uses this radius when it lays out the slider's track, and the painter asks the
    // look-and-feel for it when drawing. Keeping one source for both makes the drawn thumb fit the
    // space left for it.
    return GlassWidgetPainter::getSliderThumbRadius (slider);
}

juce::Button* TemplateLookAndFeel::createSliderButton (juce::Slider&, bool isIncrement)
{
    // The slider that asked takes ownership of the returned button. It is not passed on, so the
    // button can depend only on whether it increments or decrements.
    return GlassWidgetPainter::createSliderButton (isIncrement);
}

juce::ImageEffectFilter* TemplateLookAndFeel::getSliderEffect (juce::Slider&)
{
    // Null means no image effect, as for the scroll bars.
    return nullptr;
}

void TemplateLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool /*isMouseOver*/, bool /*isMouseDragging*/)
{
    GlassWidgetPainter::drawCornerResizer (g, w, h);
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
    // The toolkit passes a null icon for a window that has none, and it is handed on unchecked, so
    // the painter has to deal with null. titleSpaceX and titleSpaceW mark the stretch left free by
    // the title-bar buttons.
    titleBarPainter.drawDocumentWindowTitleBar (window, g, w, h, titleSpaceX, titleSpaceW, icon, drawTitleTextOnLeft);
}

juce::Button* TemplateLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // The window that asked takes ownership. A GlassWindowButton holds its colour and symbols as
    // constant members, so changing this object's colours later does not recolour buttons that
    // already exist.
    return GlassTitleBarPainter::createDocumentWindowButton (buttonType);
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
    // A window can lack some of the three buttons, in which case the toolkit passes null for them;
    // they are handed on as they are.
    GlassTitleBarPainter::positionDocumentWindowButtons (titleBarX, titleBarY, titleBarW, titleBarH, minimiseButton, maximiseButton, closeButton, positionTitleBarButtonsOnLeft);
}

//==============================================================================
juce::AlertWindow* TemplateLookAndFeel::createAlertWindow (const juce::String& title,
                                                           const juce::String& message,
                                                           const juce::String& button1,
                                                           const juce::String& button2,
                                                           const juce::String& button3,
                                                           juce::MessageBoxIconType iconType,
                                                           int numButtons,
                                                           juce::Component* associatedComponent)
{
    // The qualified name calls the base version directly; an unqualified call would dispatch back
    // to this override and recurse without end. The base creates the box and adds its buttons, and
    // the caller becomes the owner of what is returned.
    auto* box = LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);
    // Has to follow the creation, since it works on the finished box. The colour is looked up on
    // the box when a button is painted, so a button added to the box afterwards is drawn in it
    // too.
    GlassAlertPainter::colourButtonsOf (*box);
    return box;
}

void TemplateLookAndFeel::drawAlertBox (juce::Graphics& g,
                                        juce::AlertWindow& alert,
                                        const juce::Rectangle<int>& textArea,
                                        juce::TextLayout& textLayout)
{
    // textLayout already holds the message laid out by the box, and textArea is the room the box
    // reserved for it, so the painter takes both as given.
    alertPainter.drawAlertBox (g, alert, textArea, textLayout);
}
