/*
 * Paints real widgets and compares the colours that arrive in a recording graphics context with
 * the scheme's. Each table entry holds a function that builds and paints one widget through the
 * fixture's g, then picks a colour out of the recorded operations by their kind. The context is
 * shared, so it is cleared before each entry; otherwise the first colour found could belong to an
 * earlier widget. The later tests look at an alert window, at real pixels behind a scroll bar and
 * at the colours a widget looks up.
 */
#include "lookandfeel/ColourScheme.h"

#include "LookAndFeelFixture.h"

#include <functional>

//==============================================================================
// The colour scheme, seen in what the widgets draw. The roles not in the table below are
// watched where their drawing is: the combo box's transparent button, the menu and list
// background and border, the focused editor's outline and the focus ring in
// GlassWidgetPainterTest, the title bar's default in GlassTitleBarPainterTest.

TEST_F (LookAndFeel, EveryRoleOfTheSchemeShowsInTheWidgetThatReadsIt)
{
    // Every widget here is built after the look-and-feel became the default, as in the program,
    // and finds its colours through itself; the menu and tooltip windows call the drawing directly.
    const ScopedDefaultLookAndFeel installed (lf);

    // The size comes first, because a component without an area paints nothing.
    // paintEntireComponent also draws the children, such as a combo box's label, and needs no
    // window.
    const auto paint = [this] (juce::Component& widget, int w, int h)
    {
        widget.setSize (w, h);
        widget.paintEntireComponent (g, false);
    };

    // Returns a function that runs later, from the table, so kind is captured by value; paint can
    // be captured by reference because it lives as long as the table.
    const auto comboBox = [&paint] (Kind kind)
    {
        return [&paint, kind] (RecordingGraphicsContext& drawn)
        {
            juce::ComboBox box;
            box.addItem ("Sofrex Vibrato MIDI 1", 1);
            // Without a selected item there would be no text to record. Item ids start at 1, as 0
            // stands for no selection.
            box.setSelectedId (1, juce::dontSendNotification);
            paint (box, 200, 24);
            return firstColourOf (drawn, kind);
        };
    };

    const auto progressBar = [&paint] (RecordingGraphicsContext& drawn, bool fill)
    {
        // The bar keeps a reference to value, so value is declared first and outlives it. At 0.5
        // both the background and the filled part are there to be drawn.
        double value = 0.5;
        juce::ProgressBar bar (value);
        paint (bar, 200, 20);

        if (! fill)
            return firstColourOf (drawn, Kind::fillAll);

        const auto fills = drawn.ofKind (Kind::fillPath);
        // A default colour is fully transparent black, which no entry expects, so a missing fill
        // shows up as a failed comparison and not as a read from an empty list.
        return fills.empty() ? juce::Colour() : lozengeColourOf (fills.front());
    };

    const auto menuItem = [this] (RecordingGraphicsContext& drawn, bool highlighted, Kind kind)
    {
        // The flags are, in order: separator, active, highlighted, ticked, has a submenu. Only the
        // highlight varies between the entries.
        lf.drawPopupMenuItem (g, { 0, 0, 150, 22 }, false, true, highlighted, false, false, "Sofrex Vibrato MIDI 1", {}, nullptr, nullptr);
        return firstColourOf (drawn, kind);
    };

    const auto tooltip = [this] (RecordingGraphicsContext& drawn, Kind kind)
    {
        lf.drawTooltip (g, "Choose the pedal's MIDI port", 200, 24);
        return firstColourOf (drawn, kind);
    };

    const auto translucentGrey = juce::Colour (0xb2808080); // grey at alpha 0.7 -> 178

    // Nothing is drawn while the table is built; each function runs in the loop at the end, after
    // the context has been cleared.
    const struct Case
    {
        const char* role;
        std::function<juce::Colour (RecordingGraphicsContext&)> drawnColour;
        juce::Colour expected;
    } cases[] = {
        { "tick box: the sphere's body, white under the tick colour",
          [&paint] (RecordingGraphicsContext& drawn)
          {
              // The body is a gradient and its colour is read at stop 1. The grey is translucent,
              // so the expected value is the opaque mix with white, about 166 in each channel.
              juce::ToggleButton toggle ("option");
              paint (toggle, 100, 24);
              const auto fills = drawn.ofKind (Kind::fillPath);
              return fills.empty() || fills.front().gradient() == nullptr ? juce::Colour() : fills.front().gradient()->getColour (1);
          },
          juce::Colours::white.overlaidWith (translucentGrey) },

        { "text selection, at half strength without the keyboard focus",
          [&paint] (RecordingGraphicsContext& drawn)
          {
              juce::TextEditor editor;
              editor.setText ("selected");
              // Covers all eight letters. The editor is never put on screen, so it cannot have the
              // keyboard focus, and the alpha is halved from 0x40 to 0x20.
              editor.setHighlightedRegion ({ 0, 8 });
              paint (editor, 200, 24);
              return firstColourOf (drawn, Kind::fillPath);
          },
          juce::Colour (0x201111ee) }, // 0x401111ee at alpha 0.5

        { "scroll-bar thumb",
          [&paint] (RecordingGraphicsContext& drawn)
          {
              juce::ScrollBar bar (true);
              bar.setAutoHide (false);
              // Shows 25 of 100 units, so the thumb covers only part of the slot and both are
              // drawn.
              bar.setRangeLimits (0.0, 100.0);
              bar.setCurrentRange (30.0, 25.0);
              paint (bar, 18, 150);

              // Taking the first path would give the slot, so fills with a gradient are passed
              // over.
              for (const auto& fill : drawn.ofKind (Kind::fillPath))
                  if (fill.gradient() == nullptr)
                      return fill.colour(); // the slot is shaded, the thumb plain

              return juce::Colour();
          },
          juce::Colours::white },

        { "menu item text", [&menuItem] (RecordingGraphicsContext& drawn)
          { return menuItem (drawn, false, Kind::drawGlyph); },
          juce::Colours::black },
        { "highlighted menu item", [&menuItem] (RecordingGraphicsContext& drawn)
          { return menuItem (drawn, true, Kind::fillRect); },
          translucentGrey },
        { "highlighted menu item text", [&menuItem] (RecordingGraphicsContext& drawn)
          { return menuItem (drawn, true, Kind::drawGlyph); },
          juce::Colours::white },

        { "combo box background", comboBox (Kind::fillAll), juce::Colours::white },
        { "combo box outline", comboBox (Kind::fillRectList), translucentGrey },
        { "combo box text", comboBox (Kind::drawGlyph), juce::Colours::black },

        { "bar slider background, at half strength",
          [&paint] (RecordingGraphicsContext& drawn)
          {
              // The bar style without a text box, so that the fill recorded first is the slider's
              // own background and not that of a label.
              juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
              paint (slider, 200, 20);
              return firstColourOf (drawn, Kind::fillAll);
          },
          juce::Colour (0x80ffffff) },

        { "slider text box outline",
          [&paint] (RecordingGraphicsContext& drawn)
          {
              // This outline belongs to the text box at the right, which is a child of the slider
              // and is painted along with it.
              juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
              paint (slider, 200, 24);
              return firstColourOf (drawn, Kind::fillRectList);
          },
          translucentGrey },

        { "progress bar background", [&progressBar] (RecordingGraphicsContext& drawn)
          { return progressBar (drawn, false); },
          juce::Colours::white },
        { "progress bar fill", [&progressBar] (RecordingGraphicsContext& drawn)
          { return progressBar (drawn, true); },
          juce::Colour (0xffd3d3d3) },

        { "tooltip background", [&tooltip] (RecordingGraphicsContext& drawn)
          { return tooltip (drawn, Kind::fillAll); },
          juce::Colours::white },
        { "tooltip border, the text at 0.3", [&tooltip] (RecordingGraphicsContext& drawn)
          { return tooltip (drawn, Kind::fillRectList); },
          juce::Colour (0x4c000000) },
        { "tooltip text", [&tooltip] (RecordingGraphicsContext& drawn)
          { return tooltip (drawn, Kind::drawGlyph); },
          juce::Colours::black },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.role);
        context.clear();
        // Compares packed ARGB values, so alpha counts as much as the colour channels.
        EXPECT_EQ (c.drawnColour (context).getARGB(), c.expected.getARGB());
    }
}

TEST_F (LookAndFeel, AlertWindowIsTheSchemesLightGrey)
{
    // Has to come before the window is built; GTEST_SKIP returns from the test at once.
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display: an alert window asks the window system about other windows as it is built";

    const ScopedDefaultLookAndFeel installed (lf);
    // Declared after the look-and-feel is installed, so it is also destroyed before the previous
    // default comes back.
    juce::AlertWindow alert ("Firmflow", "Please select an output device:", juce::MessageBoxIconType::NoIcon);
    alert.setSize (300, 120);
    alert.paintEntireComponent (g, false);

    EXPECT_EQ (firstColourOf (context, Kind::fillAll).getARGB(), 0xffedededu);
}

TEST_F (LookAndFeel, ScrollBarLeavesWhatLiesBehindItVisibleAroundTheSlot)
{
    juce::ScrollBar bar (true);
    // Set on the bar itself, since this test does not install lf as the default.
    bar.setLookAndFeel (&lf);
    bar.setAutoHide (false);
    bar.setRangeLimits (0.0, 100.0);
    bar.setCurrentRange (30.0, 25.0);
    bar.setSize (18, 150);

    // The slot is indented by a pixel: the column left of it shows the scroll bar's background.
    juce::Image image (juce::Image::ARGB, 18, 150, true);
    image.clear (image.getBounds(), juce::Colours::beige);
    {
        // The inner scope ends the Graphics object, so that the drawing is complete before pixels
        // are read.
        juce::Graphics ig (image);
        bar.paintEntireComponent (ig, false);
    }

    EXPECT_EQ (image.getPixelAt (0, 75).getARGB(), juce::Colours::beige.getARGB()); // a transparent background
    EXPECT_NE (image.getPixelAt (9, 75).getARGB(), juce::Colours::beige.getARGB()); // the slot itself is drawn

    // JUCE asserts when a look-and-feel is destroyed while components still refer to it, so the
    // bar lets go of the fixture's lf.
    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, WidgetsReadTheSchemeThroughTheirOwnColours)
{
    juce::ComboBox box;
    box.setLookAndFeel (&lf);

    // Looks the colours up through the widget and paints nothing: a fully transparent button, and
    // an outline of grey at alpha 0xb2.
    EXPECT_EQ (box.findColour (juce::ComboBox::buttonColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId).getARGB(), 0xb2808080u);

    box.setLookAndFeel (nullptr);
}
