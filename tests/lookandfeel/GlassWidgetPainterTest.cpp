/*
 * Calls the look-and-feel's drawing methods directly for each kind of widget and checks the
 * recorded operations against hand-worked sizes, colours and strokes. A test sets the widget's
 * state, clears the recording, draws, and then reads the fills by position: for the glass shapes
 * the body comes first and its outline follows the shading. Hover and press are passed as
 * arguments, so no mouse is needed, while keyboard focus is real and those tests skip without a
 * display. Widgets are given the fixture's look-and-feel and let go of it again before it is
 * destroyed.
 */
#include "lookandfeel/GlassWidgetPainter.h"

#include "LookAndFeelFixture.h"
#include "support/GeometryExpectations.h"

#include <memory>

//==============================================================================
// Text buttons

TEST_F (LookAndFeel, ButtonOutlineAndColourFollowItsState)
{
    const auto colour = juce::Colour (0xff60a080);
    // Without the focus, a button has 0.9 of the saturation of the colour it is given. Hover and
    // press then start from this colour.
    const auto rest = colour.withMultipliedSaturation (0.9f);

    // Disabled decides the outline even under the pointer, but the hover contrast still applies
    // before the alpha drops to 128. A press counts also when the pointer has left, unlike on the
    // window buttons, where it then falls back to idle.
    const struct Case
    {
        const char* name;
        bool enabled, over, down;
        float thickness;
        juce::Colour expected;
    } cases[] = {
        { "at rest", true, false, false, 0.7f, rest },
        { "hovered", true, true, false, 1.2f, rest.contrasting (0.1f) },
        { "pressed", true, true, true, 1.2f, rest.contrasting (0.2f) },
        { "pressed, pointer gone", true, false, true, 1.2f, rest.contrasting (0.2f) },
        { "disabled", false, false, false, 0.4f, rest.withAlpha ((juce::uint8) 128) },
        { "disabled, hovered", false, true, false, 0.4f, rest.contrasting (0.1f).withAlpha ((juce::uint8) 128) },
    };

    juce::TextButton button ("update");
    button.setLookAndFeel (&lf);
    button.setSize (94, 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        context.clear();
        button.setEnabled (c.enabled);
        lf.drawButtonBackground (g, button, colour, c.over, c.down);

        const auto fills = pathFills (context);
        ASSERT_GE (fills.size(), 3u);
        const auto& body = fills.front();

        // The body is inset by half the outline so that the stroke ends on the button's edge. At
        // 0.7 the body starts at 0.35 and is 93.3 wide, and the stroke covers 0 to 94.
        const float half = c.thickness * 0.5f;
        expectRect (body.path.getBounds(), { half, half, 94.0f - c.thickness, 30.0f - c.thickness });
        EXPECT_EQ (lozengeColourOf (body), c.expected);
        // The last fill must be the body's own path stroked at the expected width, so this checks
        // shape and thickness together.
        EXPECT_TRUE (fills.back().path == RecordingGraphicsContext::strokeOf (body.path, c.thickness));
    }

    // JUCE expects components to let go of a look-and-feel before it is destroyed, and lf belongs
    // to the fixture.
    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, UpdateButtonJoinedOnTheLeftIsSquareThere)
{
    juce::TextButton button ("update");
    button.setLookAndFeel (&lf);
    button.setSize (94, 30);
    // Tells the drawing that another button adjoins on the left, which squares both corners on
    // that side.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);

    lf.drawButtonBackground (g, button, juce::Colours::green, false, false);

    const auto fills = pathFills (context);
    ASSERT_EQ (fills.size(), 4u); // body, right end shading only, highlight, outline
    const auto& body = fills[0];

    // Left indent 0.1, the other three t * 0.5 = 0.35.
    const auto bounds = body.path.getBounds();
    expectRect (bounds, { 0.1f, 0.35f, 94.0f - 0.1f - 0.35f, 30.0f - 0.7f });

    // A point this close to a corner of the bounds is inside a square corner and outside a rounded
    // one.
    const float in = 0.3f;
    EXPECT_TRUE (body.path.contains (bounds.getX() + in, bounds.getY() + in, 0.01f));
    EXPECT_TRUE (body.path.contains (bounds.getX() + in, bounds.getBottom() - in, 0.01f));
    EXPECT_FALSE (body.path.contains (bounds.getRight() - in, bounds.getY() + in, 0.01f));
    EXPECT_FALSE (body.path.contains (bounds.getRight() - in, bounds.getBottom() - in, 0.01f));

    const auto clips = context.ofKind (Kind::clipToRectangle);
    ASSERT_EQ (clips.size(), 1u);
    // The single clip belongs to the end shading. Its start beyond 47, half of 94, shows that it
    // is the right end and not the joined one.
    EXPECT_GT (clips[0].rect.getX(), 47.0f); // the right end

    EXPECT_NEAR (fills[2].path.getBounds().getX(), 0.1f, 1.0e-4f); // the highlight starts at the left edge
}

TEST_F (LookAndFeel, FocusedButtonIsMoreSaturated)
{
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display";

    const auto colour = juce::Colour (0xff60a080);
    juce::TextButton button ("help");
    button.setLookAndFeel (&lf);
    button.setSize (94, 30);

    // Drawn once without the focus first, so that the later difference can come from the focus
    // alone.
    lf.drawButtonBackground (g, button, colour, false, false);
    EXPECT_EQ (lozengeColourOf (pathFills (context).front()), colour.withMultipliedSaturation (0.9f));

    // Declared after the button, so it is destroyed before the button is.
    OnScreen screen;
    ASSERT_TRUE (screen.focus (button));

    context.clear();
    lf.drawButtonBackground (g, button, colour, false, false);
    // The focus replaces the factor 0.9 by 1.3; the two are not multiplied.
    EXPECT_EQ (lozengeColourOf (pathFills (context).front()), colour.withMultipliedSaturation (1.3f));

    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, FocusedButtonCarriesARingInsideItsEdge)
{
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display";

    const auto ringColour = juce::Colour (0xff3273a1);
    // Taken from the class and not written out, so the expected ring follows if the inset or
    // thickness is changed there.
    const float inset = TemplateLookAndFeel::focusMarkInset;
    const float thickness = TemplateLookAndFeel::focusMarkThickness;

    juce::TextButton help ("help");
    juce::TextButton update ("update");
    update.setConnectedEdges (juce::Button::ConnectedOnLeft);

    // The two buttons cover both ring shapes: help is round at both ends, update is square on the
    // left.
    for (auto* button : { &help, &update })
    {
        SCOPED_TRACE (button->getButtonText());
        button->setLookAndFeel (&lf);
        button->setSize (94, 30);

        // Without the focus, the lozenge ends with its outline: no ring.
        context.clear();
        // White is used as the button colour so that the ring's blue cannot be mistaken for part
        // of the lozenge.
        lf.drawButtonBackground (g, *button, juce::Colours::white, false, false);
        const auto unfocused = pathFills (context);
        ASSERT_FALSE (unfocused.empty());

        for (const auto& fill : unfocused)
            EXPECT_NE (fill.colour(), ringColour);

        // Created anew in each turn and gone at its end, so the next button is first drawn without
        // the focus.
        OnScreen screen;
        ASSERT_TRUE (screen.focus (*button));

        {
            context.clear();
            lf.drawButtonBackground (g, *button, juce::Colours::white, false, false);

            const auto fills = pathFills (context);
            // Exactly one more fill, and at the end: the ring lies on top and leaves the layers
            // below as they were.
            ASSERT_EQ (fills.size(), unfocused.size() + 1);
            const auto& ring = fills.back();

            EXPECT_EQ (ring.colour(), ringColour);
            // The ring's centre line runs at the inset, and its stroke reaches half the thickness
            // further out. That is why half is taken off each origin and a whole thickness is
            // added to each size.
            expectRect (ring.path.getBounds(), { inset - thickness * 0.5f, inset - thickness * 0.5f, 94.0f - 2.0f * inset + thickness, 30.0f - 2.0f * inset + thickness });

            // Round where the lozenge is round; square where the update button joins the selector row.
            const auto bounds = ring.path.getBounds();
            // The left corner is filled for update alone, so the expected value depends on which
            // button this turn draws.
            EXPECT_EQ (ring.path.contains (bounds.getX() + 0.3f, bounds.getY() + 0.3f), button == &update);
            EXPECT_FALSE (ring.path.contains (bounds.getRight() - 0.3f, bounds.getY() + 0.3f));
        }

        button->setLookAndFeel (nullptr);
    }

    // The ring's colour is the look-and-feel's to change.
    EXPECT_EQ (lf.findColour (TemplateLookAndFeel::focusMarkColourId), ringColour);
}

//==============================================================================
// Combo box

class ComboBoxDrawing : public LookAndFeel
{
protected:
    ComboBoxDrawing()
    {
        box.setLookAndFeel (&lf);
        box.setSize (200, 24);
    }

    // box is a member of this class and is destroyed before lf in the base, but it still has to be
    // detached first.
    ~ComboBoxDrawing() override { box.setLookAndFeel (nullptr); }

    // The button takes the rightmost 24 of the 200 pixels, hence its x of 176, and the full
    // height.
    void draw (bool buttonDown = false) { lf.drawComboBox (g, 200, 24, buttonDown, buttonX, 0, buttonW, 24, box); }

    const int buttonX = 176;
    const int buttonW = 24;
    juce::ComboBox box;
};

TEST_F (ComboBoxDrawing, BoxIsBackgroundOutlineButtonAndArrows)
{
    draw();
    const auto paints = context.paints();
    ASSERT_GE (paints.size(), 3u);

    EXPECT_EQ (paints[0].kind, Kind::fillAll);
    EXPECT_EQ (paints[0].colour(), juce::Colours::white);

    // The outline arrives as a list of rectangles, one operation for the four sides, so its
    // thickness is worked out from that list.
    EXPECT_EQ (paints[1].kind, Kind::fillRectList);
    EXPECT_EQ (paints[1].colour().getARGB(), 0xb2808080u);
    EXPECT_FLOAT_EQ (outlineThicknessOf (paints[1]), 1.0f);
    expectRect (paints[1].rects.getBounds(), { 0.0f, 0.0f, 200.0f, 24.0f });

    // Up arrow over down arrow, black at 0.6, across the middle 0.4 of the button, 0.25 to 0.75 of its height.
    const auto& arrows = paints.back();
    EXPECT_EQ (arrows.colour().getARGB(), 0x99000000u);
    // In numbers: x = 176 + 7.2 = 183.2, y = 6, 9.6 wide and 12 high.
    expectRect (arrows.path.getBounds(), { 176.0f + 24.0f * 0.3f, 24.0f * 0.25f, 24.0f * 0.4f, 24.0f * 0.5f });
    // 188 is the middle of the button. The two arrows are hit at 9.6 and 14.4, and the line
    // halfway between them stays free.
    EXPECT_TRUE (arrows.path.contains (188.0f, 24.0f * 0.4f));
    EXPECT_TRUE (arrows.path.contains (188.0f, 24.0f * 0.6f));
    EXPECT_FALSE (arrows.path.contains (188.0f, 12.0f)); // the gap between them
}

TEST_F (ComboBoxDrawing, ButtonLozengeIsInsetByItsOutlineThickness)
{
    // An explicit colour is needed here, because with the default one the lozenge does not show.
    box.setColour (juce::ComboBox::buttonColourId, juce::Colours::blue);

    const struct Case
    {
        const char* name;
        bool enabled, down;
        float thickness;
    } cases[] = { { "at rest", true, false, 0.5f }, { "pressed", true, true, 1.2f }, { "disabled", false, false, 0.3f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        context.clear();
        box.setEnabled (c.enabled);
        draw (c.down);

        const auto fills = pathFills (context);
        ASSERT_GE (fills.size(), 3u);
        const auto& body = fills.front();
        // The inset is the full thickness, where a text button uses half. At 0.5 the body starts
        // at 176.5 and is 23 wide, so the outline stays clear of the box's edge by half its width.
        expectRect (body.path.getBounds(), { 176.0f + c.thickness, c.thickness, 24.0f - 2.0f * c.thickness, 24.0f - 2.0f * c.thickness });
        EXPECT_EQ (lozengeColourOf (body), juce::Colours::blue);
        EXPECT_TRUE (context.ofKind (Kind::clipToRectangle).empty()); // flat all round: no end shading

        // A disabled box has no arrows, so its last fill is another layer in another colour.
        const bool arrowsDrawn = fills.back().colour().getARGB() == 0x99000000u;
        EXPECT_EQ (arrowsDrawn, c.enabled);
    }
}

TEST_F (ComboBoxDrawing, DefaultButtonColourShowsOnlyTheArrows)
{
    juce::Image image (juce::Image::ARGB, 200, 24, true);
    {
        juce::Graphics ig (image);
        // Drawn into a real image, because what counts is what can be seen: a transparent layer
        // would still turn up in a recording.
        lf.drawComboBox (ig, 200, 24, false, buttonX, 0, buttonW, 24, box);
    }

    // Inside the button, away from the arrows, the box background shows untouched.
    for (const auto& p : { juce::Point<int> (178, 3), juce::Point<int> (178, 20), juce::Point<int> (197, 12), juce::Point<int> (181, 12) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0xffffffffu) << p.toString();

    // Shows that the drawing did reach the image; otherwise the white pixels above would prove
    // little.
    EXPECT_NE (image.getPixelAt (188, 7).getARGB(), 0xffffffffu); // an arrow

    box.setColour (juce::ComboBox::buttonColourId, juce::Colours::blue);
    {
        juce::Graphics ig (image);
        lf.drawComboBox (ig, 200, 24, false, buttonX, 0, buttonW, 24, box);
    }
    // The same point that was white with the default colour. Its change proves that the earlier
    // check looks at a place the button covers.
    EXPECT_NE (image.getPixelAt (181, 12).getARGB(), 0xffffffffu); // a coloured button would show there
}

TEST_F (ComboBoxDrawing, FocusedBoxGetsTheTwoPixelOutline)
{
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display";

    OnScreen screen;
    // The focus has to be real, since no argument of drawComboBox carries it.
    ASSERT_TRUE (screen.focus (box));

    draw();
    EXPECT_FLOAT_EQ (outlineThicknessOf (context.ofKind (Kind::fillRectList).front()), 2.0f);

    // Disabled, it loses the focus and the thicker outline.
    box.setEnabled (false);
    context.clear();
    draw();
    EXPECT_FLOAT_EQ (outlineThicknessOf (context.ofKind (Kind::fillRectList).front()), 1.0f);
}

TEST_F (ComboBoxDrawing, FontsArePlainAtMostFifteen)
{
    // The height is 0.85 of the box but at most 15: 24 * 0.85 = 20.4 is cut to 15, while 17 gives
    // 14.45 and 12 gives 10.2.
    const struct Case
    {
        int height;
        float fontHeight;
    } cases[] = { { 24, 15.0f }, { 17, 14.45f }, { 12, 10.2f } };

    for (const auto& c : cases)
    {
        box.setSize (200, c.height);
        const auto font = lf.getComboBoxFont (box);
        EXPECT_NEAR (font.getHeight(), c.fontHeight, 1.0e-4f) << c.height;
        EXPECT_FALSE (font.isBold());
    }

    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_FALSE (lf.getPopupMenuFont().isBold());
}

//==============================================================================
// Drop-down lists and popup menus

TEST_F (LookAndFeel, ListBackgroundHasAStripeEveryThirdRowAndAFadedBorder)
{
    lf.drawComboBoxPopupBackground (g, 120, 100);
    const auto paints = context.paints();

    // Rows 0, 3, 6 and so on up to 99 make 34 stripes in a height of 100. The background comes
    // before them and the border after.
    ASSERT_EQ (paints.size(), 1u + 34u + 1u);
    EXPECT_EQ (paints.front().kind, Kind::fillAll);
    EXPECT_EQ (paints.front().colour(), juce::Colours::white);

    // The faint blue is mixed into white beforehand, so the stripes are painted in an opaque
    // colour.
    const auto stripe = juce::Colours::white.overlaidWith (juce::Colour (0x2badd8e6)); // light blue at 0.17 -> 43
    for (int i = 0; i < 34; ++i)
    {
        // The + 1 steps over the background fill at index 0.
        const auto& op = paints[(size_t) i + 1];
        EXPECT_EQ (op.kind, Kind::fillRect);
        expectRect (op.rect, { 0.0f, (float) (i * 3), 120.0f, 1.0f });
        EXPECT_EQ (op.colour(), stripe);
    }

    EXPECT_EQ (paints.back().kind, Kind::fillRectList);
    EXPECT_EQ (paints.back().colour().getARGB(), 0x99000000u); // the item text at 0.6
    EXPECT_FLOAT_EQ (outlineThicknessOf (paints.back()), 1.0f);
    expectRect (paints.back().rects.getBounds(), { 0.0f, 0.0f, 120.0f, 100.0f });
}

TEST_F (LookAndFeel, MenusAndComboListsBothGetTheStripedBackground)
{
    juce::ComboBox box;
    juce::TextEditor editor;

    // The three ways a menu can be opened here: with no target, from a combo box, and from some
    // other component. The target must make no difference.
    const juce::PopupMenu::Options options[] = { juce::PopupMenu::Options(),
                                                 juce::PopupMenu::Options().withTargetComponent (&box),
                                                 juce::PopupMenu::Options().withTargetComponent (&editor) };

    // A second recorder holds the reference drawing, so the expected count follows the list
    // background if that changes.
    RecordingGraphicsContext expected;
    {
        juce::Graphics eg (expected);
        lf.drawComboBoxPopupBackground (eg, 150, 10);
    }

    for (const auto& o : options)
    {
        context.clear();
        lf.drawPopupMenuBackgroundWithOptions (g, 150, 10, o);
        const auto paints = context.paints();
        ASSERT_EQ (paints.size(), expected.paints().size());
        EXPECT_EQ (context.ofKind (Kind::fillRect).size(), 4u); // rows 0, 3, 6, 9
    }

    // Set on the look-and-feel itself. The next test is not affected, because gtest builds a new
    // fixture for it.
    lf.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::yellow);
    context.clear();
    lf.drawPopupMenuBackground (g, 150, 10);
    EXPECT_EQ (context.paints().front().colour(), juce::Colours::yellow);
}

//==============================================================================
// Progress bar

class ProgressBarDrawing : public LookAndFeel
{
protected:
    ProgressBarDrawing() { bar.setLookAndFeel (&lf); }
    ~ProgressBarDrawing() override { bar.setLookAndFeel (nullptr); }

    // Must be declared before bar, which keeps a reference to it.
    double value = 0.0;
    juce::ProgressBar bar { value };
};

TEST_F (ProgressBarDrawing, FillIsLimitedToTheInsideOfTheBorder)
{
    // The border takes 1 on each side of the 200, so the fill is 198 * progress: 0.5 gives 99.
    // Values beyond 0 and 1 are held at those ends, and 0.001 gives 0.198, too little to draw.
    const struct Case
    {
        double progress;
        float fillWidth; // 0: nothing but background and border
    } cases[] = { { 0.0, 0.0f }, { 0.5, 99.0f }, { 1.0, 198.0f }, { 1.5, 198.0f }, { -0.5, 0.0f }, { 0.001, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.progress);
        context.clear();
        // The progress goes in as an argument; the bar's own value stays 0 throughout.
        lf.drawProgressBar (g, bar, 200, 20, c.progress, {});

        const auto paints = context.paints();
        ASSERT_GE (paints.size(), 2u);
        EXPECT_EQ (paints[0].kind, Kind::fillAll);
        EXPECT_EQ (paints[0].colour(), juce::Colours::white);
        EXPECT_EQ (paints[1].kind, Kind::fillRectList);
        EXPECT_EQ (paints[1].colour(), juce::Colours::white.contrasting (0.2f));
        EXPECT_FLOAT_EQ (outlineThicknessOf (paints[1]), 1.0f);
        expectRect (paints[1].rects.getBounds(), { 0.0f, 0.0f, 200.0f, 20.0f });

        const auto fills = pathFills (context);
        if (c.fillWidth == 0.0f)
        {
            // Two operations in all, so no empty or hair-thin lozenge is drawn at the left end.
            EXPECT_EQ (paints.size(), 2u);
            continue;
        }

        ASSERT_EQ (fills.size(), 3u); // body, highlight, outline: flat all round
        // Starts at (1, 1) and is 20 - 2 = 18 high, so it touches the border without covering it.
        expectRect (fills[0].path.getBounds(), { 1.0f, 1.0f, c.fillWidth, 18.0f });
        EXPECT_EQ (lozengeColourOf (fills[0]).getARGB(), 0xffd3d3d3u);
        EXPECT_TRUE (fills[2].path == RecordingGraphicsContext::strokeOf (fills[0].path, 0.5f));
    }
}

TEST_F (ProgressBarDrawing, PercentageTextIsDrawnOnTop)
{
    lf.drawProgressBar (g, bar, 200, 20, 0.5, "50%");

    const auto glyphs = context.ofKind (Kind::drawGlyph);
    ASSERT_EQ (glyphs.size(), 3u);
    // 12 is 0.6 of the bar's height of 20.
    EXPECT_NEAR (glyphs[0].font.getHeight(), 12.0f, 1.0e-4f);
    // Centred text can lie over both the filled and the empty part, so its colour is chosen to
    // stand out against white and light grey at once.
    EXPECT_EQ (glyphs[0].colour(), juce::Colour::contrasting (juce::Colours::white, juce::Colour (0xffd3d3d3)));

    const auto textLeft = glyphs.front().transform.getTranslationX();
    // The middle is at 100. A start between 80 and 100 fits centred text up to 40 wide, whatever
    // the typeface.
    EXPECT_GT (textLeft, 80.0f); // centred
    EXPECT_LT (textLeft, 100.0f);
}

//==============================================================================
// Text editor outline

class TextEditorDrawing : public LookAndFeel
{
protected:
    TextEditorDrawing()
    {
        editor.setLookAndFeel (&lf);
        editor.setSize (200, 100);
    }

    ~TextEditorDrawing() override { editor.setLookAndFeel (nullptr); }

    juce::TextEditor editor;

    /** The colour of the bevel's outermost top edge: the first row of the editor. */
    juce::Colour outerBevelColour() const
    {
        // Looks for the one rectangle that is a single pixel high and runs the full width at the
        // top. Inner rings start lower and do not match.
        for (const auto& op : context.ofKind (Kind::fillRect))
            if (op.rect == juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 1.0f))
                return op.colour();

        // The failure is recorded here, and the transparent colour returned next makes the
        // caller's comparison fail as well.
        ADD_FAILURE() << "no outer bevel edge";
        return {};
    }
};

TEST_F (TextEditorDrawing, DisabledEditorHasNoOutline)
{
    editor.setEnabled (false);
    lf.drawTextEditorOutline (g, 200, 100, editor);
    // Not even a transparent outline is recorded, so the method has to leave before its first
    // drawing call.
    EXPECT_TRUE (context.operations().empty());
}

TEST_F (TextEditorDrawing, ReadOnlyEditorHasAThinOutlineAndAThreePixelBevel)
{
    editor.setReadOnly (true);
    lf.drawTextEditorOutline (g, 200, 100, editor);

    const auto paints = context.paints();
    // 1 + 3 * 4 = 13. The bevel is built from rings one pixel wide, so its width can be read from
    // the number of fills.
    ASSERT_EQ (paints.size(), 1u + 3u * 4u); // the outline, then four edges per bevel ring
    EXPECT_FLOAT_EQ (outlineThicknessOf (paints[0]), 1.0f);
    EXPECT_EQ (paints[0].colour().getAlpha(), 0); // the toolkit's outline colour is transparent
    EXPECT_EQ (outerBevelColour().getARGB(), 0x38000000u); // the outer ring in the full shadow colour

    // The bevel reaches 2 pixels below the editor, as if the editor were that much higher.
    float bottom = 0.0f;
    // Starts at 1 to leave out the outline and finds the lowest edge that any bevel rectangle
    // reaches.
    for (size_t i = 1; i < paints.size(); ++i)
        bottom = juce::jmax (bottom, paints[i].rect.getBottom());
    EXPECT_FLOAT_EQ (bottom, 102.0f);
}

TEST_F (TextEditorDrawing, OutlineColourComesFromTheEditor)
{
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    lf.drawTextEditorOutline (g, 200, 100, editor);
    EXPECT_EQ (context.paints().front().colour(), juce::Colours::red);
}

TEST_F (TextEditorDrawing, FocusedEditableEditorHasTheFocusOutlineAndAFourPixelBevel)
{
    if (! OnScreen::available())
        GTEST_SKIP() << "needs a display";

    OnScreen screen;
    ASSERT_TRUE (screen.focus (editor));

    lf.drawTextEditorOutline (g, 200, 100, editor);
    auto paints = context.paints();
    // One ring more than without the focus: 1 + 4 * 4 = 17.
    ASSERT_EQ (paints.size(), 1u + 4u * 4u);
    EXPECT_FLOAT_EQ (outlineThicknessOf (paints[0]), 2.0f);
    EXPECT_EQ (paints[0].colour().getARGB(), 0xb2808080u);
    // 0x38 is 56, and 56 * 0.75 = 42 = 0x2a. The wider bevel therefore starts fainter at the
    // outside.
    EXPECT_EQ (outerBevelColour().getARGB(), 0x2a000000u); // shadow 0x38 * 0.75 = 42

    // Read-only, the same focus draws the plain outline.
    editor.setReadOnly (true);
    context.clear();
    // The focus is still on the editor, so the plain outline shows that both conditions, focus and
    // being editable, are needed.
    lf.drawTextEditorOutline (g, 200, 100, editor);
    paints = context.paints();
    EXPECT_EQ (paints.size(), 1u + 3u * 4u);
    EXPECT_FLOAT_EQ (outlineThicknessOf (paints[0]), 1.0f);
}

//==============================================================================
// Scroll bars

TEST_F (LookAndFeel, ScrollBarIndentsDependOnItsThickness)
{
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    // The limit lies between 15 and 16. At 15 the slot fills the area and the thumb is 1 in: 50 +
    // 1 = 51, 40 - 2 = 38 long. At 16 the slot is 1 in and the thumb 2: 52 and 40 - 4 = 36. The
    // horizontal cases apply the same rule with the axes swapped.
    const struct Case
    {
        bool vertical;
        int x, y, w, h, thumbStart, thumbSize;
        juce::Rectangle<float> slot, thumb;
    } cases[] = {
        { true, 0, 0, 15, 200, 50, 40, { 0.0f, 0.0f, 15.0f, 200.0f }, { 1.0f, 51.0f, 13.0f, 38.0f } },
        { true, 0, 15, 16, 170, 50, 40, { 1.0f, 16.0f, 14.0f, 168.0f }, { 2.0f, 52.0f, 12.0f, 36.0f } },
        { false, 0, 0, 200, 15, 20, 60, { 0.0f, 0.0f, 200.0f, 15.0f }, { 21.0f, 1.0f, 58.0f, 13.0f } },
        { false, 16, 0, 168, 16, 20, 60, { 17.0f, 1.0f, 166.0f, 14.0f }, { 22.0f, 2.0f, 56.0f, 12.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot.toString());
        context.clear();
        // The direction comes from the argument and not from the bar, so one vertical bar can
        // serve for the horizontal cases too.
        lf.drawScrollbar (g, bar, c.x, c.y, c.w, c.h, c.vertical, c.thumbStart, c.thumbSize, false, false);

        const auto fills = pathFills (context);
        ASSERT_EQ (fills.size(), 5u); // slot twice, thumb, thumb shading, thumb outline
        expectRect (fills[0].path.getBounds(), c.slot);
        // The slot is shaded in two passes over one path, and the thumb's shading likewise reuses
        // the thumb's path.
        EXPECT_TRUE (fills[1].path == fills[0].path);
        expectRect (fills[2].path.getBounds(), c.thumb);
        EXPECT_TRUE (fills[3].path == fills[2].path);

        // Fully rounded ends: the corner of the slot's bounds is outside it.
        EXPECT_FALSE (fills[0].path.contains (c.slot.getX() + 0.5f, c.slot.getY() + 0.5f, 0.01f));
    }

    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, ScrollBarShadesSlotAndThumbAcrossItsWidth)
{
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    // First the background: juce::Graphics drops the fill in the scheme's transparent one, so show it in beige.
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::beige);
    // The area is 16 wide and 100 high from (0, 10), so the bar's shading can be followed along x
    // from 0 to 16.
    lf.drawScrollbar (g, bar, 0, 10, 16, 100, true, 30, 40, true, true);
    auto paints = context.paints();
    ASSERT_EQ (paints.size(), 6u);
    EXPECT_EQ (paints[0].kind, Kind::fillAll);
    EXPECT_EQ (paints[0].colour(), juce::Colours::beige);
    // Back to the transparent background for the second drawing at the end, which then has one
    // operation less.
    bar.removeColour (juce::ScrollBar::backgroundColourId);

    const auto white = juce::Colours::white;
    const auto* slot1 = paints[1].gradient();
    ASSERT_NE (slot1, nullptr);
    EXPECT_EQ (slot1->point1, juce::Point<float> (0.0f, 0.0f));
    // The first pass fades from the left edge to 0.7 of the width, and the second starts at 0.6,
    // so the two overlap between 9.6 and 11.2 and leave no hard line.
    EXPECT_NEAR (slot1->point2.x, 16.0f * 0.7f, 1.0e-4f);
    // The first pass is opaque, with the black already mixed into the thumb's white. The second is
    // black with alpha and lies on top of it.
    EXPECT_EQ (slot1->getColour (0), white.overlaidWith (juce::Colour (0x45000000))); // black at 0.27 -> 69
    EXPECT_EQ (slot1->getColour (1), white.overlaidWith (juce::Colour (0x1a000000))); // black at 0.1 -> 26

    const auto* slot2 = paints[2].gradient();
    ASSERT_NE (slot2, nullptr);
    EXPECT_NEAR (slot2->point1.x, 16.0f * 0.6f, 1.0e-4f);
    EXPECT_EQ (slot2->point2, juce::Point<float> (16.0f, 0.0f));
    EXPECT_EQ (slot2->getColour (0), juce::Colours::transparentBlack);
    EXPECT_EQ (slot2->getColour (1).getARGB(), 0x1a000000u);

    EXPECT_EQ (paints[3].gradient(), nullptr);
    EXPECT_EQ (paints[3].colour(), white); // the plain thumb

    // The far half of the thumb is shaded once more, clipped to (x + w / 2, y, w, h).
    const auto clips = context.ofKind (Kind::clipToRectangle);
    ASSERT_EQ (clips.size(), 1u);
    // The clip starts in the middle of the bar, 0 + 16 / 2 = 8, but keeps the full width of 16 and
    // so reaches past the edge. The thumb's path holds the paint in on that side.
    expectRect (clips[0].rect, { 8.0f, 10.0f, 16.0f, 100.0f });
    EXPECT_EQ (paints[4].clipBounds, juce::Rectangle<int> (8, 10, 16, 100));
    ASSERT_NE (paints[4].gradient(), nullptr);
    EXPECT_EQ (paints[4].gradient()->getColour (0).getARGB(), 0x0d000000u); // black at 0.05 -> 13
    EXPECT_EQ (paints[4].gradient()->getColour (1), juce::Colours::transparentBlack);

    EXPECT_EQ (paints[5].colour().getARGB(), 0x4c000000u); // black at 0.3
    EXPECT_TRUE (paints[5].path == RecordingGraphicsContext::strokeOf (paints[3].path, 0.4f));
    // Had the clip stayed in force, the outline would be drawn around the far half of the thumb
    // only.
    EXPECT_EQ (paints[5].clipBounds, juce::Rectangle<int> (0, 0, 2000, 2000)); // the clip was restored

    context.clear();
    lf.drawScrollbar (g, bar, 0, 10, 16, 100, true, 30, 40, true, true);
    // The same drawing with a transparent background: the five fills of slot and thumb, and no
    // fillAll before them.
    EXPECT_EQ (context.paints().size(), 5u);

    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, ScrollBarWithoutThumbDrawsTheSlotOnly)
{
    juce::ScrollBar bar (false);
    bar.setLookAndFeel (&lf);
    // A thumb size of 0 must leave out the thumb with its shading and its outline, which takes the
    // count from five to two.
    lf.drawScrollbar (g, bar, 0, 0, 200, 16, false, 0, 0, false, false);

    EXPECT_EQ (pathFills (context).size(), 2u);

    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, ScrollBarArrowsAreOneTrianglePerDirection)
{
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    // The tips show the directions: 0 is up, 1 right, 2 down and 3 left. Opposite arrows mirror
    // each other within the 20 pixels: up runs from 4 to 14, down from 6 to 16.
    const struct Case
    {
        int direction;
        juce::Rectangle<float> bounds; // of a 20 x 20 button
        juce::Point<float> tip;
    } cases[] = {
        { 0, { 2.0f, 4.0f, 16.0f, 10.0f }, { 10.0f, 4.5f } },
        { 1, { 6.0f, 2.0f, 10.0f, 16.0f }, { 15.5f, 10.0f } },
        { 2, { 2.0f, 6.0f, 16.0f, 10.0f }, { 10.0f, 15.5f } },
        { 3, { 4.0f, 2.0f, 10.0f, 16.0f }, { 4.5f, 10.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.direction);

        for (const bool down : { false, true })
        {
            context.clear();
            // Over and down change together here, so hovering alone is not covered by these cases.
            lf.drawScrollbarButton (g, bar, 20, 20, c.direction, true, down, down);

            const auto fills = pathFills (context);
            ASSERT_EQ (fills.size(), 2u);
            expectRect (fills[0].path.getBounds(), c.bounds);
            EXPECT_TRUE (fills[0].path.contains (c.tip));
            EXPECT_EQ (fills[0].colour(), down ? juce::Colours::white.contrasting (0.2f) : juce::Colours::white);
            EXPECT_EQ (fills[1].colour().getARGB(), 0x80000000u);
            EXPECT_TRUE (fills[1].path == RecordingGraphicsContext::strokeOf (fills[0].path, 0.5f));
        }
    }

    context.clear();
    // 4 is outside the four directions. Neither a triangle nor its outline may be drawn.
    lf.drawScrollbarButton (g, bar, 20, 20, 4, true, false, false);
    EXPECT_TRUE (context.paints().empty());

    bar.setLookAndFeel (nullptr);
}

//==============================================================================
// Widgets the program does not show

TEST_F (LookAndFeel, TickBoxIsASphereWithATick)
{
    juce::ToggleButton toggle ("option");
    toggle.setLookAndFeel (&lf);

    // Hovered and pressed share the thicker outline, and a press counts without the pointer being
    // over the box. A disabled box changes its tick to grey as well.
    const struct Case
    {
        const char* name;
        bool enabled, over, down;
        float thickness;
        juce::Colour tick;
    } cases[] = {
        { "at rest", true, false, false, 0.5f, juce::Colours::black },
        { "hovered", true, true, false, 1.1f, juce::Colours::black },
        { "pressed", true, false, true, 1.1f, juce::Colours::black },
        { "disabled", false, false, false, 0.3f, juce::Colours::grey },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        context.clear();
        lf.drawTickBox (g, toggle, 2.0f, 1.0f, 20.0f, 24.0f, true, c.enabled, c.over, c.down);

        const auto fills = pathFills (context);
        ASSERT_EQ (fills.size(), 5u); // the sphere's four layers and the tick
        // 14 is 0.7 of the width of 20. The sphere stays at the left edge and is centred in the
        // height: 1 + (24 - 14) / 2 = 6.
        expectRect (fills[0].path.getBounds(), { 2.0f, 1.0f + (24.0f - 14.0f) * 0.5f, 14.0f, 14.0f });
        const float half = c.thickness * 0.5f;
        // The outline reaches half its thickness beyond the sphere: at 0.5 its bounds start at
        // (1.75, 5.75) and are 14.5 across.
        expectRect (fills[3].path.getBounds(), { 2.0f - half, 6.0f - half, 14.0f + c.thickness, 14.0f + c.thickness });

        juce::Path tick;
        // The tick is laid out on a 9 x 9 grid and stretched over the whole 20 x 24 area, not over
        // the sphere. Its top point (6, 0) lands at (2 + 13.33, 1), so the tick sticks out of the
        // sphere.
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);
        tick.applyTransform (juce::AffineTransform::scale (20.0f / 9.0f, 24.0f / 9.0f).translated (2.0f, 1.0f));
        EXPECT_TRUE (fills[4].path == RecordingGraphicsContext::strokeOf (tick, 2.5f));
        EXPECT_EQ (fills[4].colour(), c.tick);
    }

    context.clear();
    lf.drawTickBox (g, toggle, 2.0f, 1.0f, 20.0f, 24.0f, false, true, false, false);
    // Unticked, the four layers of the sphere remain.
    EXPECT_EQ (pathFills (context).size(), 4u);

    toggle.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, BarSliderIsAShinyShapeUpToThePosition)
{
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setSize (200, 20);

    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        context.clear();
        slider.setEnabled (enabled);
        // 80 is the slider's position in pixels. The two zeros are the ends of a range, which a
        // slider with a single value does not have.
        lf.drawLinearSlider (g, 0, 0, 200, 20, 80.0f, 0.0f, 0.0f, juce::Slider::LinearBar, slider);

        const auto paints = context.paints();
        ASSERT_EQ (paints.size(), 3u);
        EXPECT_EQ (paints[0].kind, Kind::fillAll);
        EXPECT_EQ (paints[0].colour().getARGB(), enabled ? 0x80ffffffu : 0x26ffffffu); // 0.5 -> 128, 0.15 -> 38
        // The filled part runs from the left edge to the position, 80 of 200, over the full
        // height.
        expectRect (paints[1].path.getBounds(), { 0.0f, 0.0f, 80.0f, 20.0f });
        EXPECT_TRUE (paints[1].path.contains (0.3f, 0.3f, 0.01f)); // square
        EXPECT_TRUE (paints[2].path == RecordingGraphicsContext::strokeOf (paints[1].path, enabled ? 0.9f : 0.3f));
    }

    slider.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, LinearSliderIsATrackWithASphereThumb)
{
    // With a radius of 7 in a height of 30, the track starts at (30 - 7) / 2 = 11.5 and the sphere
    // at (30 - 14) / 2 = 8, or 80 - 7 = 73 along the track. In a height of 10 the radius drops to
    // 5, which gives a 5 wide track and a sphere 10 across.
    const struct Case
    {
        juce::Slider::SliderStyle style;
        int w, h;
        juce::Rectangle<float> track, thumb;
    } cases[] = {
        // Radius min (7, h / 2, w / 2) = 7: a 7-wide track centred across, a 14-pixel sphere centred on 80.
        { juce::Slider::LinearHorizontal, 200, 30, { 0.0f, 11.5f, 200.0f, 7.0f }, { 73.0f, 8.0f, 14.0f, 14.0f } },
        { juce::Slider::LinearVertical, 30, 200, { 11.5f, 0.0f, 7.0f, 200.0f }, { 8.0f, 73.0f, 14.0f, 14.0f } },
        { juce::Slider::LinearHorizontal, 200, 10, { 0.0f, 2.5f, 200.0f, 5.0f }, { 75.0f, 0.0f, 10.0f, 10.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.track.toString());
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lf);
        slider.setSize (c.w, c.h);

        context.clear();
        lf.drawLinearSlider (g, 0, 0, c.w, c.h, 80.0f, 0.0f, 0.0f, c.style, slider);

        const auto fills = pathFills (context);
        // Two fills for the track, body and outline, then the four layers of the sphere. The thumb
        // therefore starts at index 2 and covers the track.
        ASSERT_EQ (fills.size(), 2u + 4u);
        expectRect (fills[0].path.getBounds(), c.track);
        ASSERT_NE (fills[0].gradient(), nullptr);
        // The track's near side is half-transparent white with black laid over it, so the first
        // stop is the blend of the two.
        EXPECT_EQ (fills[0].gradient()->getColour (0), juce::Colour (0x80ffffff).overlaidWith (juce::Colour (0x40000000))); // 0.25 -> 64
        EXPECT_EQ (fills[1].colour().getARGB(), 0x4c000000u);
        EXPECT_TRUE (fills[1].path == RecordingGraphicsContext::strokeOf (fills[0].path, 0.5f));
        expectRect (fills[2].path.getBounds(), c.thumb);

        slider.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeel, SliderThumbRadiusIsAtMostSeven)
{
    // Halves are cut to whole numbers: 9 / 2 = 4 and 15 / 2 = 7. The shorter side decides, so a
    // narrow vertical slider is limited by its width.
    const struct Case
    {
        int w, h, radius;
    } cases[] = { { 200, 20, 7 }, { 200, 10, 5 }, { 9, 200, 4 }, { 200, 15, 7 } };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        slider.setSize (c.w, c.h);
        EXPECT_EQ (lf.getSliderThumbRadius (slider), c.radius) << c.w << " x " << c.h;
    }
}

TEST_F (LookAndFeel, SliderButtonsArePlainTextButtons)
{
    juce::Slider slider;

    for (const bool increment : { true, false })
    {
        // The new button belongs to the caller, as with the window buttons.
        const std::unique_ptr<juce::Button> button (lf.createSliderButton (slider, increment));
        ASSERT_NE (dynamic_cast<juce::TextButton*> (button.get()), nullptr);
        EXPECT_EQ (button->getButtonText(), increment ? "+" : "-");
        EXPECT_TRUE (button->getTooltip().isEmpty());
    }
}

TEST_F (LookAndFeel, MenuBarIsAShinyStripBeyondBothEnds)
{
    juce::MenuBarComponent bar;
    bar.setLookAndFeel (&lf);

    lf.drawMenuBarBackground (g, 300, 24, false, bar);
    auto fills = pathFills (context);
    ASSERT_EQ (fills.size(), 2u);
    // 4 is added at each end, so the strip runs from -4 to 304. The outline's two short sides then
    // fall outside the bar, and just its top and bottom lines can be seen.
    expectRect (fills[0].path.getBounds(), { -4.0f, 0.0f, 308.0f, 24.0f });
    ASSERT_NE (fills[0].gradient(), nullptr);
    EXPECT_EQ (fills[0].gradient()->getColour (0), juce::Colours::white); // white stays white at any saturation
    EXPECT_TRUE (fills[1].path == RecordingGraphicsContext::strokeOf (fills[0].path, 0.4f));

    bar.setEnabled (false);
    context.clear();
    lf.drawMenuBarBackground (g, 300, 24, false, bar);
    // A disabled bar gets a flat fill and nothing else: no strip and no outline.
    ASSERT_EQ (context.paints().size(), 1u);
    EXPECT_EQ (context.paints()[0].kind, Kind::fillAll);
    EXPECT_EQ (context.paints()[0].colour(), juce::Colours::white);

    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeel, CornerResizerIsFourPairsOfDiagonalLines)
{
    lf.drawCornerResizer (g, 20, 20, false, false);

    const auto fills = pathFills (context);
    ASSERT_EQ (fills.size(), 8u);

    const float l = 1.5f; // 20 * 0.075
    // Where each pair starts, as a fraction of the side. The pairs get shorter towards the corner,
    // and at 0 the line spans the whole square.
    const float steps[] = { 0.0f, 0.3f, 0.6f, 0.9f };

    for (size_t i = 0; i < 4; ++i)
    {
        const float s = steps[i];
        const auto& light = fills[i * 2];
        const auto& dark = fills[i * 2 + 1];

        EXPECT_EQ (light.colour().getARGB(), 0xffd3d3d3u);
        EXPECT_EQ (dark.colour().getARGB(), 0xff555555u);

        juce::Path lightLine, darkLine;
        // The lines start and end 1 pixel outside the 20 x 20 area, so no blunt ends show. At s =
        // 0.3 the light line goes from (6, 21) to (21, 6), and the dark one next to it from (7.5,
        // 21) to (21, 7.5).
        lightLine.startNewSubPath (20.0f * s, 21.0f);
        lightLine.lineTo (21.0f, 20.0f * s);
        darkLine.startNewSubPath (20.0f * s + l, 21.0f);
        darkLine.lineTo (21.0f, 20.0f * s + l);
        // Comparing bounds checks position and thickness and leaves open how the line's outline is
        // put together.
        expectRect (light.path.getBounds(), RecordingGraphicsContext::strokeOf (lightLine, l).getBounds());
        expectRect (dark.path.getBounds(), RecordingGraphicsContext::strokeOf (darkLine, l).getBounds());
    }
}
