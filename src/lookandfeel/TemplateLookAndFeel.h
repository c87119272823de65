#pragma once

#include "GlassAlertPainter.h"
#include "GlassTitleBarPainter.h"
#include "GlassWidgetPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The program's look-and-feel: a white and translucent-grey scheme (ColourScheme), glass
    widgets, shaded title bars, drawn by GlassShapePainter, GlassWidgetPainter and
    GlassTitleBarPainter. The updater panel owns it and makes it the default.
    Message thread; read-only once built.
*/
class TemplateLookAndFeel : public juce::LookAndFeel_V2
{
public:
    enum ColourIds
    {
        /** The colour at the top of a document window's title bar; the toolkit's window has none, so
            each window sets it (setColour (titleBarColourId, ColourScheme::titleBar)); default: that blue. */
        titleBarColourId = GlassTitleBarPainter::titleBarColourId,

        /** The ring inside a button that has the keyboard focus. */
        focusMarkColourId = GlassWidgetPainter::focusMarkColourId
    };

    /** The focus ring: this far inside the button's edge, this thick. */
    static constexpr float focusMarkInset = GlassWidgetPainter::focusMarkInset;
    static constexpr float focusMarkThickness = GlassWidgetPainter::focusMarkThickness;

    TemplateLookAndFeel();
    ~TemplateLookAndFeel() override;

    //==============================================================================
    // Glass shapes (GlassShapePainter's). They keep no state and leave the context's fill as they set it last.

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
    void drawShinyButtonShape (juce::Graphics&,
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

    //==============================================================================
    /** The glass lozenge; with the keyboard focus on the button also a ring inside its edge, in focusMarkColourId. */
    void drawButtonBackground (juce::Graphics&,
                               juce::Button&,
                               const juce::Colour& backgroundColour,
                               bool isMouseOverButton,
                               bool isButtonDown) override;

    void drawTickBox (juce::Graphics&,
                      juce::Component&,
                      float x,
                      float y,
                      float w,
                      float h,
                      bool ticked,
                      bool isEnabled,
                      bool isMouseOverButton,
                      bool isButtonDown) override;

    /** The bar no longer fills its background nor draws its text itself: both are done here. */
    void drawProgressBar (juce::Graphics&,
                          juce::ProgressBar&,
                          int width,
                          int height,
                          double progress,
                          const juce::String& textToShow) override;

    void drawScrollbarButton (juce::Graphics&,
                              juce::ScrollBar&,
                              int width,
                              int height,
                              int buttonDirection,
                              bool isScrollbarVertical,
                              bool isMouseOverButton,
                              bool isButtonDown) override;

    void drawScrollbar (juce::Graphics&,
                        juce::ScrollBar&,
                        int x,
                        int y,
                        int width,
                        int height,
                        bool isScrollbarVertical,
                        int thumbStartPosition,
                        int thumbSize,
                        bool isMouseOver,
                        bool isMouseDown) override;

    juce::ImageEffectFilter* getScrollbarEffect() override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** A combo box's drop-down list (the menu's target is the box) gets the list background, other menus the menu one. */
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&,
                                             int width,
                                             int height,
                                             const juce::PopupMenu::Options&) override;

    void drawMenuBarBackground (juce::Graphics&,
                                int width,
                                int height,
                                bool isMouseOverBar,
                                juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox&) override;

    /** The background of a combo box's drop-down list. */
    void drawComboBoxPopupBackground (juce::Graphics&, int width, int height);

    /** The font of a combo box's own text. */
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** The font of menu items, among them the items of a combo box's drop-down list. */
    juce::Font getPopupMenuFont() override;

    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle,
                           juce::Slider&) override;

    int getSliderThumbRadius (juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::ImageEffectFilter* getSliderEffect (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    //==============================================================================
    void drawDocumentWindowTitleBar (juce::DocumentWindow&,
                                     juce::Graphics&,
                                     int w,
                                     int h,
                                     int titleSpaceX,
                                     int titleSpaceW,
                                     const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;

    /** A GlassWindowButton for DocumentWindow::minimiseButton, maximiseButton and closeButton; null otherwise. */
    juce::Button* createDocumentWindowButton (int buttonType) override;

    void positionDocumentWindowButtons (juce::DocumentWindow&,
                                        int titleBarX,
                                        int titleBarY,
                                        int titleBarW,
                                        int titleBarH,
                                        juce::Button* minimiseButton,
                                        juce::Button* maximiseButton,
                                        juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;

    //==============================================================================
    /** The toolkit's box, its buttons in the boxes' own colour (MessageBoxSeam builds its questions here too). */
    juce::AlertWindow* createAlertWindow (const juce::String& title,
                                          const juce::String& message,
                                          const juce::String& button1,
                                          const juce::String& button2,
                                          const juce::String& button3,
                                          juce::MessageBoxIconType,
                                          int numButtons,
                                          juce::Component* associatedComponent) override;

    /** The title on a band in the title bar's colour and a small glass sign inside the box (GlassAlertPainter). */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

private:
    // All three read this object's colours when they draw; they keep a reference to it.
    const GlassWidgetPainter widgetPainter { *this };
    const GlassTitleBarPainter titleBarPainter { *this };
    const GlassAlertPainter alertPainter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemplateLookAndFeel)
};
