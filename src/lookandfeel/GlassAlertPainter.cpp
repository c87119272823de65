/*
 * Paints an alert window from back to front: the background, a shaded band behind the title, the
 * glass ball with its sign, the text and the outline. The band's height is measured from the
 * title's laid-out lines. The ball takes its column off the left of the text area, and the text is
 * drawn in what remains. Background, text and outline colours are looked up through the window,
 * the band's through the look-and-feel, and the ball's come from ColourScheme.
 */
#include "GlassAlertPainter.h"

#include "ColourScheme.h"
#include "GlassShapePainter.h"
#include "GlassTitleBarPainter.h"

namespace
{
constexpr float signDiameter = 36.0f;
constexpr int bandGap = 8; // below the title's last line, before the band has faded out
} // namespace

GlassAlertPainter::GlassAlertPainter (const juce::LookAndFeel& lf)
    : lookAndFeel (lf)
{
}

void GlassAlertPainter::drawAlertBox (juce::Graphics& g,
                                      juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout) const
{
    const auto background = alert.findColour (juce::AlertWindow::backgroundColourId);
    g.fillAll (background);

    // A box without a title (a plain warning) gets no band: only its text would sit there.
    const auto bandHeight = alert.getName().isEmpty() ? 0 : titleBandHeight (alert, textArea, textLayout);

    if (bandHeight > 0)
    {
        // The gradient ends in the background colour at the band's lower edge, so no seam shows
        // there.
        g.setGradientFill (juce::ColourGradient (lookAndFeel.findColour (GlassTitleBarPainter::titleBarColourId).withMultipliedAlpha (0.45f),
                                             0.0f,
                                             0.0f,
                                             background,
                                             0.0f,
                                             (float) bandHeight,
                                             false));
        g.fillRect (0, 0, alert.getWidth(), bandHeight);
    }

    // The box's layout keeps the column free beside the text whenever it has a sign.
    auto textBounds = textArea;

    // removeFromLeft also narrows textBounds, so this has to come before the text is drawn: an
    // area 300 wide leaves 220 for it.
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
        drawSign (g, alert.getAlertType(), textBounds.removeFromLeft (signColumnWidth).toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textBounds.toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (alert.getLocalBounds());
}

void GlassAlertPainter::colourButtonsOf (juce::AlertWindow& alert)
{
    // The colour is set on this one window, which leaves text buttons elsewhere as they are.
    alert.setColour (juce::TextButton::buttonColourId, ColourScheme::alertButton);
}

juce::Colour GlassAlertPainter::signColourOf (juce::MessageBoxIconType type)
{
    switch (type)
    {
        case juce::MessageBoxIconType::WarningIcon:
            return ColourScheme::alertWarningSign;
        case juce::MessageBoxIconType::InfoIcon:
            return ColourScheme::alertInfoSign;
        case juce::MessageBoxIconType::QuestionIcon:
            return ColourScheme::alertQuestionSign;
        case juce::MessageBoxIconType::NoIcon:
            break;
    }

    return juce::Colours::transparentBlack;
}

int GlassAlertPainter::titleBandHeight (const juce::AlertWindow& alert,
                                        const juce::Rectangle<int>& textArea,
                                        const juce::TextLayout& textLayout)
{
    // The title is the layout's first text; its lines are those that start within it.
    const auto titleLength = alert.getName().length();
    float titleBottom = 0.0f;

    for (int i = 0; i < textLayout.getNumLines(); ++i)
    {
        const auto& line = textLayout.getLine (i);

        if (line.stringRange.getStart() >= titleLength && i > 0)
            break;

        titleBottom = line.getLineBoundsY().getEnd();
    }

    // Line bounds are measured from the layout's own top, so the text area's top is added to get a
    // height in the window.
    return textArea.getY() + juce::roundToInt (titleBottom) + bandGap;
}

void GlassAlertPainter::drawSign (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> column)
{
    // The ball sits in the middle of the column, 2 pixels below its top: 80 wide with a ball of 36
    // leaves 22 on either side.
    const auto ball = juce::Rectangle<float> (signDiameter, signDiameter)
                          .withCentre ({ column.getCentreX(), column.getY() + signDiameter * 0.5f + 2.0f });
    GlassShapePainter::drawGlassSphere (g, ball.getX(), ball.getY(), signDiameter, signColourOf (type), 1.0f);

    // The question mark also stands for a type not named here; drawAlertBox does not call this for
    // NoIcon.
    const auto sign = type == juce::MessageBoxIconType::WarningIcon ? "!" : type == juce::MessageBoxIconType::InfoIcon ? "i"
                                                                                                                        : "?";
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (signDiameter * 0.7f, juce::Font::bold));
    g.drawText (sign, ball, juce::Justification::centred, false);
}
