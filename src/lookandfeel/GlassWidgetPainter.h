#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Draws the widgets in the glass style, shown or not; each call is the look-and-feel
    operation of the same name, and the look-and-feel it is built for supplies the colours a
    widget does not carry and the slider thumb's radius.
    Message thread.
*/
class GlassWidgetPainter final
{
public:
    /** The colour of the ring inside a button that has the keyboard focus. */
    static constexpr int focusMarkColourId = 0x2f0a002;

    /** The focus ring: this far inside the button's edge, this thick. */
    static constexpr float focusMarkInset = 3.5f;
    static constexpr float focusMarkThickness = 1.5f;

    /** Keeps a reference: the look-and-feel must outlive this object (it usually owns it). */
    explicit GlassWidgetPainter (juce::LookAndFeel&);

    /** The glass lozenge; with the keyboard focus on the button also a ring inside its edge, in focusMarkColourId. */
    void drawButtonBackground (juce::Graphics&,
                               juce::Button&,
                               const juce::Colour& backgroundColour,
                               bool isMouseOverButton,
                               bool isButtonDown) const;

    void drawTickBox (juce::Graphics&,
                      juce::Component&,
                      float x,
                      float y,
                      float w,
                      float h,
                      bool ticked,
                      bool isEnabled,
                      bool isMouseOverButton,
                      bool isButtonDown) const;

    /** Fills the bar's background and draws its text as well as the fill. */
    void drawProgressBar (juce::Graphics&,
                          juce::ProgressBar&,
                          int width,
                          int height,
                          double progress,
                          const juce::String& textToShow) const;

    void drawScrollbarButton (juce::Graphics&,
                              juce::ScrollBar&,
                              int width,
                              int height,
                              int buttonDirection,
                              bool isButtonDown) const;

    void drawScrollbar (juce::Graphics&,
                        juce::ScrollBar&,
                        int x,
                        int y,
                        int width,
                        int height,
                        bool isScrollbarVertical,
                        int thumbStartPosition,
                        int thumbSize) const;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) const;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) const;

    /** A combo box's drop-down list (the menu's target is the box) gets the list background, other menus the menu one. */
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&,
                                             int width,
                                             int height,
                                             const juce::PopupMenu::Options&) const;

    void drawMenuBarBackground (juce::Graphics&, int width, int height, juce::MenuBarComponent&) const;

    void drawComboBox (juce::Graphics&,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox&) const;

    /** The background of a combo box's drop-down list. */
    void drawComboBoxPopupBackground (juce::Graphics&, int width, int height) const;

    /** The font of a combo box's own text. */
    static juce::Font getComboBoxFont (juce::ComboBox&);

    /** The font of menu items, among them the items of a combo box's drop-down list. */
    static juce::Font getPopupMenuFont();

    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           juce::Slider::SliderStyle,
                           juce::Slider&) const;

    static int getSliderThumbRadius (juce::Slider&);
    static juce::Button* createSliderButton (bool isIncrement);

    static void drawCornerResizer (juce::Graphics&, int w, int h);

private:
    juce::LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (GlassWidgetPainter)
};
