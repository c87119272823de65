/*
 * Paints a document window's title bar and makes and places its buttons. Painting works in one
 * pass: background shading first, then the icon, then the name, with the icon and name measured
 * together so that they move as one block inside the title space the caller gives. The
 * look-and-feel is read in painting alone, as the fallback for the bar's colour. Making and
 * placing buttons are static and keep no state, so the caller holds the new buttons and hands them
 * back for layout.
 */
#include "GlassTitleBarPainter.h"

#include "ColourScheme.h"
#include "GlassWindowButton.h"

#include <utility>

namespace
{
/** The button with the title a screen reader says; its name stays as the window looks it up. */
juce::Button* titled (juce::Button* button, const juce::String& title)
{
    button->setTitle (title);
    return button;
}
} // namespace

GlassTitleBarPainter::GlassTitleBarPainter (const juce::LookAndFeel& lf)
    : lookAndFeel (lf)
{
}

void GlassTitleBarPainter::drawDocumentWindowTitleBar (juce::DocumentWindow& window,
                                                       juce::Graphics& g,
                                                       int w,
                                                       int h,
                                                       int titleSpaceX,
                                                       int titleSpaceW,
                                                       const juce::Image* icon,
                                                       bool drawTitleTextOnLeft) const
{
    const bool isActive = window.isActiveWindow();
    const auto background = window.getBackgroundColour();

    // A window that has not set its own title-bar colour gets the look-and-feel's; asking the window alone
    // would assert when its look-and-feel is another one.
    const auto titleBarColour = window.isColourSpecified (titleBarColourId) ? window.findColour (titleBarColourId)
                                                                            : lookAndFeel.findColour (titleBarColourId);

    g.setGradientFill (juce::ColourGradient (titleBarColour, 0.0f, 0.0f, background, 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);

    // The sizes follow from the bar's height: with h = 26 the font is 16.9 high and the icon 16,
    // so a 32 x 32 icon gets 32 * 16 / 32 + 4 = 20 pixels of width, the 4 being spare room around
    // it.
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

    // From here textW covers icon and name together. Capping it at the title space keeps the shift
    // below from pushing the block left of titleSpaceX.
    textW = juce::jmin (titleSpaceW, textW + iconW);

    // Centring is over the whole bar, not the title space, so the block may need moving back. With
    // w = 400, a title space from 10 to 310 and textW = 240, x starts at 80, would end at 320 and
    // is pulled back to 70.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);

    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr)
    {
        // The opacity dims the icon of an inactive window; the setColour below replaces it before
        // the name is drawn.
        g.setOpacity (isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (isActive ? background.contrasting (0.7f) : background.contrasting (0.4f));
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* GlassTitleBarPainter::createDocumentWindowButton (int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        // The diagonals are about 1.4 times as long as the bars of the other symbols, so the
        // thicker line keeps the same proportions.
        const float crossThickness = 0.25f * 1.4f;

        juce::Path cross;
        cross.addLineSegment (juce::Line<float> (0.0f, 0.0f, 1.0f, 1.0f), crossThickness);
        cross.addLineSegment (juce::Line<float> (1.0f, 0.0f, 0.0f, 1.0f), crossThickness);

        return titled (new GlassWindowButton ("close", ColourScheme::closeButton, cross, cross), "Close");
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        juce::Path bar;
        bar.addLineSegment (juce::Line<float> (0.0f, 0.5f, 1.0f, 0.5f), 0.25f);

        return titled (new GlassWindowButton ("minimise", ColourScheme::minimiseButton, bar, bar), "Minimise");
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
        // Source and destination may be the same path here: the outlines are replaced by the shape
        // of their 30-unit stroke.
        juce::PathStrokeType (30.0f).createStrokedPath (squares, squares);

        return titled (new GlassWindowButton ("maximise", ColourScheme::maximiseButton, plus, squares), "Maximise");
    }

    return nullptr;
}

void GlassTitleBarPainter::positionDocumentWindowButtons (int titleBarX,
                                                          int titleBarY,
                                                          int titleBarW,
                                                          int titleBarH,
                                                          juce::Button* minimiseButton,
                                                          juce::Button* maximiseButton,
                                                          juce::Button* closeButton,
                                                          bool positionTitleBarButtonsOnLeft)
{
    // With a bar 24 high and 400 wide at x = 0, buttonW is 21. On the right, close lands at 374,
    // maximise at 348 and minimise at 327; on the left, close, minimise and maximise land at 4, 25
    // and 46.
    const int buttonW = titleBarH - titleBarH / 8;

    // On the right: close at the edge after a gap of a quarter button, then maximise, minimise.
    // On the left: close, minimise, maximise, side by side.
    int x = positionTitleBarButtonsOnLeft ? titleBarX + 4
                                          : titleBarX + titleBarW - buttonW - buttonW / 4;

    // A null button takes no room: x stays put and the next button moves into its place.
    if (closeButton != nullptr)
    {
        closeButton->setBounds (x, titleBarY, buttonW, titleBarH);
        x += positionTitleBarButtonsOnLeft ? buttonW : -(buttonW + buttonW / 4);
    }

    // Swapping the local pointers lets the two blocks below serve both orders; after it, on the
    // left, each name holds the other button.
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
