/*
 * Draws lozenges, spheres and shiny button shapes through a juce::Graphics that writes to a
 * recording context, then checks the recorded operations: paths, gradients, clips and flat
 * colours. The lozenge and sphere painters keep a fixed paint order, and the tests find each layer
 * by its position in that order. The recording grows with every draw call, so a loop over several
 * cases has to clear it before each one. A final lozenge check renders into real images, because
 * only pixels can show that a fully transparent colour leaves no trace.
 */
#include "lookandfeel/TemplateLookAndFeel.h"
#include "support/GeometryExpectations.h"
#include "support/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

using Kind = RecordingGraphicsContext::Kind;
using Operation = RecordingGraphicsContext::Operation;

namespace
{
// Compares each axis on its own with a slack of 0.0001, enough to absorb float rounding in
// products such as y + d * 0.06 but far below a visible shift.
void expectPoint (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, 1.0e-4f) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.y, expected.y, 1.0e-4f) << actual.toString() << " vs " << expected.toString();
}

/** Which corners of a shape filling `r` are square: probed just inside each corner. */
struct Corners
{
    bool topLeft, topRight, bottomLeft, bottomRight;
};

// Each probe lies 0.3 in from both sides of its corner. A square corner contains it, while a
// corner of radius 10 does not: the probe is 9.7 * 1.414 = 13.7 from the arc's centre. Below a
// radius of about 1 the arc passes outside the probe and the corner would count as square, so use
// this only with larger radii. The results are listed in the order in which Corners declares its
// members.
Corners squareCornersOf (const juce::Path& p, juce::Rectangle<float> r)
{
    const float in = 0.3f;
    // This sets how finely the curves are flattened into lines before the test. It has to stay
    // well below the 0.3 inset, or the flattening error could decide the answer.
    const float tolerance = 0.01f;
    return { p.contains (r.getX() + in, r.getY() + in, tolerance),
             p.contains (r.getRight() - in, r.getY() + in, tolerance),
             p.contains (r.getX() + in, r.getBottom() - in, tolerance),
             p.contains (r.getRight() - in, r.getBottom() - in, tolerance) };
}

// Which sides of a lozenge are flat. The tests fill this with bare braces, so the member order is
// part of their meaning: { true, false, false, false } is flat on the left only.
struct Flats
{
    bool left, right, top, bottom;
};

/** The fills of one lozenge, named: body, end shadings, highlight, outline stroke. */
struct Lozenge
{
    Operation body, highlight, outline;
    // Holds zero, one or two fills, the left end before the right one.
    std::vector<Operation> endShadings;
    // Clip rectangles in recording order. While the lozenge clips only for its end shadings,
    // clips[i] belongs to endShadings[i]; the tests compare the two sizes before they rely on
    // that.
    std::vector<juce::Rectangle<float>> clips;
};

// Names the paints by position: the first is the body, the last the outline, the one before it the
// highlight, and whatever lies between is end shading. A pill gives five paints, so 0 is the body,
// 1 and 2 the shadings, 3 the highlight and 4 the outline. If the painter's order changes, this
// mapping has to change with it.
Lozenge lozengeOf (const RecordingGraphicsContext& context)
{
    const auto paints = context.paints();
    Lozenge l;

    // With fewer than three paints the index size() - 2 could wrap round and the range below could
    // run backwards. ADD_FAILURE records the failure and lets the function return a value, which a
    // fatal ASSERT cannot do in a non-void function.
    if (paints.size() < 3)
    {
        ADD_FAILURE() << "a lozenge has at least three fills, got " << paints.size();
        return l;
    }

    l.body = paints.front();
    l.outline = paints.back();
    l.highlight = paints[paints.size() - 2];
    // The range skips the body at the front and the highlight and outline at the back. With
    // exactly three paints both ends meet and the vector stays empty.
    l.endShadings.assign (paints.begin() + 1, paints.end() - 2);

    for (const auto& clip : context.ofKind (Kind::clipToRectangle))
        l.clips.push_back (clip.rect);

    return l;
}

// Googletest builds a new fixture for each test, so every test starts with an empty recording.
class GlassShapes : public testing::Test
{
protected:
    // Spreads the rectangle and the flags over the painter's long argument list, so that a test
    // cannot swap two of the neighbouring floats or bools by accident.
    void drawLozenge (juce::Rectangle<float> r, juce::Colour colour, float thickness, Flats f)
    {
        TemplateLookAndFeel::drawGlassLozenge (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), colour, thickness, f.left, f.right, f.top, f.bottom);
    }

    // Must be declared before the Graphics below, which is constructed from it and keeps using it;
    // members are built in declaration order and destroyed in reverse.
    RecordingGraphicsContext context;
    juce::Graphics g { context };
    // Needed only for drawShinyButtonShape, which the tests call on an instance; the lozenge and
    // sphere painters are called through the class.
    TemplateLookAndFeel lf;
};
} // namespace

//==============================================================================
// Rounded paths, seen through the outlines of lozenges and shiny shapes

TEST_F (GlassShapes, ACornerIsRoundOnlyWhenNeitherOfItsSidesIsFlat)
{
    const juce::Rectangle<float> r { 10.0f, 20.0f, 60.0f, 20.0f };

    // Bits 0 to 3 stand for left, right, top and bottom, so the 16 masks cover every combination.
    // Mask 5 is left and top: three corners touch a flat side and must be square, and only the
    // bottom right one stays round.
    for (int mask = 0; mask < 16; ++mask)
    {
        const Flats f { (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0 };
        SCOPED_TRACE ("flat left/right/top/bottom " + std::to_string (f.left) + std::to_string (f.right) + std::to_string (f.top) + std::to_string (f.bottom));

        // Without this, lozengeOf would take the body of the first mask in every round, since it
        // reads the front of the recording.
        context.clear();
        drawLozenge (r, juce::Colours::green, 1.0f, f);
        const auto body = lozengeOf (context).body;

        // Rounding may cut corners off but must not shrink the shape, so the bounds are the full
        // rectangle for every mask.
        expectRect (body.path.getBounds(), r);
        const auto square = squareCornersOf (body.path, r);
        EXPECT_EQ (square.topLeft, f.left || f.top);
        EXPECT_EQ (square.topRight, f.right || f.top);
        EXPECT_EQ (square.bottomLeft, f.left || f.bottom);
        EXPECT_EQ (square.bottomRight, f.right || f.bottom);
    }
}

TEST_F (GlassShapes, RoundCornersAreQuarterCirclesOfTheCornerSize)
{
    // A 60 x 20 pill: corner size 10, so each end is a half circle of radius 10.
    drawLozenge ({ 0.0f, 0.0f, 60.0f, 20.0f }, juce::Colours::green, 1.0f, { false, false, false, false });
    const auto body = lozengeOf (context).body;

    // Both parts of a unit vector at 45 degrees are sqrt (0.5), about 0.707. The probes therefore
    // test the arc at its midpoint, away from where it joins the straight sides.
    const float diagonal = std::sqrt (0.5f);
    for (const auto centre : { juce::Point<float> (10.0f, 10.0f), juce::Point<float> (50.0f, 10.0f) })
    {
        // Points away from the middle of the pill at x = 30: the left centre probes to the left,
        // the right centre to the right.
        const float side = centre.x < 30.0f ? -1.0f : 1.0f;
        for (const float dy : { -1.0f, 1.0f })
        {
            const juce::Point<float> direction (side * diagonal, dy * diagonal);
            // The two probes bracket the radius of 10 by 0.3 on either side. From the centre (10,
            // 10) towards the top left they land at about (3.14, 3.14), inside, and (2.72, 2.72),
            // outside.
            EXPECT_TRUE (body.path.contains (centre + direction * 9.7f, 0.01f));
            EXPECT_FALSE (body.path.contains (centre + direction * 10.3f, 0.01f));
        }
    }

    EXPECT_TRUE (body.path.contains (0.3f, 10.0f, 0.01f)); // the ends reach the edges at mid-height
    EXPECT_TRUE (body.path.contains (59.7f, 10.0f, 0.01f));
}

//==============================================================================
// drawGlassLozenge

TEST_F (GlassShapes, APillShadesBothEndsOverTheEdgeBlurRadius)
{
    const auto colour = juce::Colour (0xff3273a1);
    drawLozenge ({ 0.0f, 0.0f, 60.0f, 20.0f }, colour, 1.0f, { false, false, false, false });
    const auto l = lozengeOf (context);

    // Edge-blur radius 20 * 0.75 + (20 - 2 * 10) = 15: the clips cover the outer 15 pixels (the right one 2 more).
    ASSERT_EQ (l.endShadings.size(), 2u);
    ASSERT_EQ (l.clips.size(), 2u);
    expectRect (l.clips[0], { 0.0f, 0.0f, 15.0f, 20.0f });
    // Starts at 60 - 15 = 45 and ends at 62, past the shape's edge at 60. The extra width paints
    // nothing outside the lozenge, because the fill inside the clip is the lozenge's own outline.
    expectRect (l.clips[1], { 45.0f, 0.0f, 17.0f, 20.0f });
    // The bounds stored with each fill show which clip was in force when it was painted. If the
    // first clip were not undone before the second, the two would share no area and the right
    // shading would vanish.
    EXPECT_EQ (l.endShadings[0].clipBounds, juce::Rectangle<int> (0, 0, 15, 20));
    EXPECT_EQ (l.endShadings[1].clipBounds, juce::Rectangle<int> (45, 0, 17, 20));

    // Each shading fills the whole outline, inside its own saved state.
    for (const auto& shading : l.endShadings)
        EXPECT_TRUE (shading.path == l.body.path);

    const auto& ops = context.operations();
    std::vector<Kind> kinds;
    for (const auto& op : ops)
        kinds.push_back (op.kind);
    // Comparing the whole sequence also catches an additional operation or a save without its
    // restore, which the separate checks above would miss.
    const std::vector<Kind> expectedKinds { Kind::fillPath,
                                            Kind::saveState,
                                            Kind::clipToRectangle,
                                            Kind::fillPath,
                                            Kind::restoreState,
                                            Kind::saveState,
                                            Kind::clipToRectangle,
                                            Kind::fillPath,
                                            Kind::restoreState,
                                            Kind::fillPath,
                                            Kind::fillPath };
    EXPECT_EQ (kinds, expectedKinds);

    // The shading is radial: transparent inside, the darker colour at the rim.
    const struct
    {
        // Refers to an element of the local lozenge above, which is const and outlives this table.
        const Operation& op;
        juce::Point<float> centre, rim;
    } ends[] = { { l.endShadings[0], { 15.0f, 10.0f }, { 0.0f, 10.0f } },
                 { l.endShadings[1], { 45.0f, 10.0f }, { 60.0f, 10.0f } } };

    for (const auto& end : ends)
    {
        const auto* gradient = end.op.gradient();
        ASSERT_NE (gradient, nullptr);
        EXPECT_TRUE (gradient->isRadial);
        // The gradient's centre lies on the inner edge of the blur zone and its second point on
        // the tip of the pill, 15 apart. Stop position 0 is thus the inner edge and position 1 the
        // rim.
        expectPoint (gradient->point1, end.centre);
        expectPoint (gradient->point2, end.rim);

        const auto stops = RecordingGraphicsContext::stopsOf (*gradient);
        ASSERT_EQ (stops.size(), 4u);
        EXPECT_EQ (stops[0].colour, juce::Colours::transparentBlack);
        // Position 0.667 is 10 pixels out from the centre, so the shading stays invisible until
        // the last 5 pixels; position 0.833, at 12.5 pixels, starts the final rise to the full
        // darker colour.
        EXPECT_NEAR (stops[1].position, 1.0 - 5.0 / 15.0, 1.0e-6); // 1 - (cs * 0.5) / e
        EXPECT_EQ (stops[1].colour, juce::Colours::transparentBlack);
        EXPECT_NEAR (stops[2].position, 1.0 - 2.5 / 15.0, 1.0e-6); // 1 - (cs * 0.25) / e
        EXPECT_EQ (stops[2].colour, colour.darker (0.2f).withAlpha ((juce::uint8) 76)); // alpha 0.3
        EXPECT_EQ (stops[3].colour, colour.darker (0.2f));
    }
}

TEST_F (GlassShapes, TheBodyGradientRunsTopToBottomWithFadedEdges)
{
    const auto colour = juce::Colour (0xff3273a1);
    // An origin away from zero shows that the gradient moves with the lozenge's y. Its x stays 0,
    // which makes no difference to a vertical gradient.
    drawLozenge ({ 5.0f, 8.0f, 60.0f, 20.0f }, colour, 1.0f, { false, false, false, false });
    const auto lozenge = lozengeOf (context);
    const auto* gradient = lozenge.body.gradient();

    ASSERT_NE (gradient, nullptr);
    EXPECT_FALSE (gradient->isRadial);
    expectPoint (gradient->point1, { 0.0f, 8.0f });
    expectPoint (gradient->point2, { 0.0f, 28.0f });

    const auto faded = colour.withAlpha ((juce::uint8) 76); // 255 * 0.3 = 76.5, to even
    const auto stops = RecordingGraphicsContext::stopsOf (*gradient);
    // Has to be fatal, because the loop below uses the same index for the expected list, which has
    // five entries.
    ASSERT_EQ (stops.size(), 5u);
    // On a height of 20 the stops at 0.03 and 0.97 lie 0.6 pixels from the edges, so the dark rim
    // is thinner than a pixel. The full colour is reached at y = 8 + 0.4 * 20 = 16.
    const std::vector<std::pair<double, juce::Colour>> expected { { 0.0, colour.darker (0.2f) },
                                                                  { 0.03, faded },
                                                                  { 0.4, colour },
                                                                  { 0.97, faded },
                                                                  { 1.0, colour.darker (0.2f) } };
    for (size_t i = 0; i < stops.size(); ++i)
    {
        EXPECT_NEAR (stops[i].position, expected[i].first, 1.0e-9) << i;
        EXPECT_EQ (stops[i].colour, expected[i].second) << i;
    }
}

TEST_F (GlassShapes, TheHighlightAndOutlineFollowTheLozenge)
{
    const auto colour = juce::Colour (0xff3273a1);
    drawLozenge ({ 5.0f, 8.0f, 60.0f, 20.0f }, colour, 1.2f, { false, false, false, false });
    const auto l = lozengeOf (context);

    // Highlight: indented by cs * 0.4 = 4 at both ends, from y + cs * 0.1, 0.4 of the height.
    expectRect (l.highlight.path.getBounds(), { 9.0f, 9.0f, 52.0f, 8.0f });
    const auto* highlight = l.highlight.gradient();
    ASSERT_NE (highlight, nullptr);
    // The fade runs from y = 9.2 to y = 16, while the highlight's path reaches down to 17. It is
    // therefore fully transparent before the path ends and shows no hard lower edge.
    expectPoint (highlight->point1, { 0.0f, 8.0f + 20.0f * 0.06f });
    expectPoint (highlight->point2, { 0.0f, 16.0f });
    EXPECT_EQ (highlight->getColour (0), colour.brighter (10.0f));
    EXPECT_EQ (highlight->getColour (1), juce::Colours::transparentWhite);

    // Outline: the body's outline stroked at the given thickness, in the darker colour.
    EXPECT_TRUE (l.outline.path == RecordingGraphicsContext::strokeOf (l.body.path, 1.2f));
    // A null gradient means that the operation was painted in one flat colour, which the next
    // check reads.
    EXPECT_EQ (l.outline.gradient(), nullptr);
    EXPECT_EQ (l.outline.colour(), colour.darker (0.4f));
}

TEST_F (GlassShapes, FlatSidesDecideEndShadingAndHighlightIndents)
{
    const juce::Rectangle<float> r { 0.0f, 0.0f, 60.0f, 20.0f };

    // An end is shaded only when both of its corners are round, so a flat top or bottom removes
    // both shadings. The highlight's indent depends on the left and right flags alone: with a flat
    // top it still runs from 4 to 56, and a flat left side moves only its left edge to 0.
    const struct Case
    {
        const char* name;
        Flats flats;
        bool leftShading, rightShading;
        float highlightLeft, highlightRight;
    } cases[] = {
        { "none", { false, false, false, false }, true, true, 4.0f, 56.0f },
        { "left (joined on the left)", { true, false, false, false }, false, true, 0.0f, 56.0f },
        { "right", { false, true, false, false }, true, false, 4.0f, 60.0f },
        { "top", { false, false, true, false }, false, false, 4.0f, 56.0f },
        { "bottom", { false, false, false, true }, false, false, 4.0f, 56.0f },
        { "all (the progress fill)", { true, true, true, true }, false, false, 0.0f, 60.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        context.clear();
        drawLozenge (r, juce::Colours::orange, 1.0f, c.flats);
        const auto l = lozengeOf (context);

        ASSERT_EQ (l.endShadings.size(), (size_t) ((c.leftShading ? 1 : 0) + (c.rightShading ? 1 : 0)));
        ASSERT_EQ (l.clips.size(), l.endShadings.size());

        // Counts only the clips that are expected, so for a lozenge with a flat left side the
        // right clip is looked up at index 0.
        size_t next = 0;
        if (c.leftShading)
            expectRect (l.clips[next++], { 0.0f, 0.0f, 15.0f, 20.0f });
        if (c.rightShading)
            expectRect (l.clips[next++], { 45.0f, 0.0f, 17.0f, 20.0f });

        const auto highlight = l.highlight.path.getBounds();
        EXPECT_NEAR (highlight.getX(), c.highlightLeft, 1.0e-4f);
        EXPECT_NEAR (highlight.getRight(), c.highlightRight, 1.0e-4f);
    }
}

TEST_F (GlassShapes, AllFlatLozengeIsAPlainRectangle)
{
    const juce::Rectangle<float> r { 1.0f, 1.0f, 99.0f, 18.0f };
    drawLozenge (r, juce::Colour (0xffd3d3d3), 0.5f, { true, true, true, true });
    const auto l = lozengeOf (context);

    const auto square = squareCornersOf (l.body.path, r);
    EXPECT_TRUE (square.topLeft && square.topRight && square.bottomLeft && square.bottomRight);
    EXPECT_TRUE (l.endShadings.empty());
    EXPECT_TRUE (context.ofKind (Kind::clipToRectangle).empty());
    // The corner size is still half the height, 9, even though no corner is round. The highlight
    // therefore starts 0.9 below the top and is 7.2 high, and with both ends flat it spans the
    // full width.
    expectRect (l.highlight.path.getBounds(), { 1.0f, 1.0f + 9.0f * 0.1f, 99.0f, 18.0f * 0.4f });
}

TEST_F (GlassShapes, EndShadingClipsUseTruncatedCoordinates)
{
    // cs = 9.45, e = 18.9 * 0.75 + 0 = 14.175 -> 14; x, y, w, h truncate to 10, 5, 50, 18.
    drawLozenge ({ 10.7f, 5.5f, 50.6f, 18.9f }, juce::Colours::red, 1.0f, { false, false, false, false });
    const auto l = lozengeOf (context);

    ASSERT_EQ (l.clips.size(), 2u);
    expectRect (l.clips[0], { 10.0f, 5.0f, 14.0f, 18.0f });
    // Worked out from the truncated values: 10 + 50 - 14 = 46 for the left edge and 14 + 2 = 16
    // for the width. Truncating only the final sum of the raw values would give 47.
    expectRect (l.clips[1], { 46.0f, 5.0f, 16.0f, 18.0f });
}

TEST_F (GlassShapes, LozengeNotLargerThanItsOutlineDrawsNothing)
{
    const struct Case
    {
        // Both width and height must be strictly greater than the thickness: 0.5 at 0.5 draws
        // nothing, 0.51 does. A negative width falls under the same rule.
        float w, h, thickness;
        bool draws;
    } cases[] = {
        { 0.0f, 18.0f, 0.5f, false }, // the progress fill at 0 %
        { 0.5f, 18.0f, 0.5f, false },
        { 0.51f, 18.0f, 0.5f, true },
        { 40.0f, 1.2f, 1.2f, false },
        { 40.0f, 1.3f, 1.2f, true },
        { -3.0f, 18.0f, 0.5f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at " + juce::String (c.thickness));
        context.clear();
        drawLozenge ({ 1.0f, 1.0f, c.w, c.h }, juce::Colours::blue, c.thickness, { true, true, true, true });
        // Looks at all operations and not just the paints, so a skipped lozenge may not even leave
        // a saved state or a clip behind.
        EXPECT_EQ (! context.operations().empty(), c.draws);
    }
}

TEST (GlassShapesPixels, TransparentLozengeLeavesThePixelsAlone)
{
    // The three colours share alpha 0 but differ in red, green and blue. If a layer replaced the
    // alpha instead of scaling it, the hidden colour would come through, for example as a red tint
    // from 0x00ff0000.
    for (const auto argb : { 0x00000000u, 0x00ff0000u, 0x003273a1u })
    {
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);

        TemplateLookAndFeel::drawGlassLozenge (g, 2.0f, 3.0f, 70.0f, 22.0f, juce::Colour (argb), 1.2f, false, false, false, false);
        // With all sides flat the end shadings drop out and the highlight spans the whole width,
        // so both forms are drawn over the same white image before the pixels are read.
        TemplateLookAndFeel::drawGlassLozenge (g, 2.0f, 3.0f, 70.0f, 22.0f, juce::Colour (argb), 0.5f, true, true, true, true);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xffffffffu) << x << ", " << y << " for " << juce::String::toHexString ((int) argb);
    }

    // The same lozenge in an opaque colour does show (the probe can see it).
    juce::Image image (juce::Image::ARGB, 80, 30, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    TemplateLookAndFeel::drawGlassLozenge (g, 2.0f, 3.0f, 70.0f, 22.0f, juce::Colour (0xff3273a1), 1.2f, false, false, false, false);
    // The highlight ends at 3 + 1.1 + 8.8 = 12.9, so row 14 shows the body itself, close to where
    // its gradient reaches the full colour.
    EXPECT_NE (image.getPixelAt (36, 14).getARGB(), 0xffffffffu);
}

//==============================================================================
// drawGlassSphere

TEST_F (GlassShapes, SphereLayersBodyHighlightRimAndOutline)
{
    const auto colour = juce::Colour (0xff3273a1);
    // Fractional values make the bounds checks below fail if the sphere were moved to whole
    // pixels, as the lozenge's clips are.
    const float x = 3.15f, y = 4.65f, d = 16.7f;
    TemplateLookAndFeel::drawGlassSphere (g, x, y, d, colour, 1.0f);

    const auto paints = context.paints();
    ASSERT_EQ (paints.size(), 4u);

    // Body: pale at top and bottom, the full colour over white at 0.4.
    const auto& body = paints[0];
    expectRect (body.path.getBounds(), { x, y, d, d });
    ASSERT_NE (body.gradient(), nullptr);
    expectPoint (body.gradient()->point1, { 0.0f, y });
    expectPoint (body.gradient()->point2, { 0.0f, y + d });
    // The fade is mixed into white beforehand, so the ball stays opaque at its pale ends and hides
    // what lies behind it. For this colour, red goes from 50 to about 194.
    const auto pale = juce::Colours::white.overlaidWith (colour.withAlpha ((juce::uint8) 76));
    const auto bodyStops = RecordingGraphicsContext::stopsOf (*body.gradient());
    ASSERT_EQ (bodyStops.size(), 3u);
    EXPECT_EQ (bodyStops[0].colour, pale);
    EXPECT_DOUBLE_EQ (bodyStops[1].position, 0.4);
    EXPECT_EQ (bodyStops[1].colour, colour); // opaque over white: itself
    EXPECT_EQ (bodyStops[2].colour, pale);

    // Highlight: a smaller ellipse near the top, white fading out.
    const auto& highlight = paints[1];
    expectRect (highlight.path.getBounds(), { x + d * 0.2f, y + d * 0.05f, d * 0.6f, d * 0.4f });
    ASSERT_NE (highlight.gradient(), nullptr);
    expectPoint (highlight.gradient()->point1, { 0.0f, y + d * 0.06f });
    // The fade ends at 0.3 of the diameter, while the ellipse reaches 0.05 + 0.4 = 0.45, so the
    // lower part of the highlight is already clear.
    expectPoint (highlight.gradient()->point2, { 0.0f, y + d * 0.3f });
    EXPECT_EQ (highlight.gradient()->getColour (0), juce::Colours::white);
    EXPECT_EQ (highlight.gradient()->getColour (1), juce::Colours::transparentWhite);

    // Rim shadow: radial from the centre, dark only beyond 0.7 of the radius.
    const auto& rim = paints[2];
    EXPECT_TRUE (rim.path == body.path);
    ASSERT_NE (rim.gradient(), nullptr);
    EXPECT_TRUE (rim.gradient()->isRadial);
    expectPoint (rim.gradient()->point1, { x + d * 0.5f, y + d * 0.5f });
    // The second point lies on the left edge at mid-height, which makes the gradient's length the
    // radius, 8.35. Stop 0.7 is thus about 5.8 pixels from the centre.
    expectPoint (rim.gradient()->point2, { x, y + d * 0.5f });
    const auto rimStops = RecordingGraphicsContext::stopsOf (*rim.gradient());
    ASSERT_EQ (rimStops.size(), 4u);
    EXPECT_EQ (rimStops[0].colour, juce::Colours::transparentBlack);
    EXPECT_DOUBLE_EQ (rimStops[1].position, 0.7);
    EXPECT_EQ (rimStops[1].colour, juce::Colours::transparentBlack);
    EXPECT_DOUBLE_EQ (rimStops[2].position, 0.8);
    EXPECT_EQ (rimStops[2].colour.getARGB(), 0x1a000000u); // thickness * 0.1 = 0.1 -> 26
    EXPECT_EQ (rimStops[3].colour.getARGB(), 0x80000000u); // thickness * 0.5 * alpha 1 = 0.5 -> 128

    // Outline: a ring of the given width around the ball, black at half the colour's alpha.
    const auto& outline = paints[3];
    // The ring's line is centred on the ball's edge, so a width of 1 puts half a pixel outside on
    // every side and the bounds grow by 1 in each direction.
    expectRect (outline.path.getBounds(), { x - 0.5f, y - 0.5f, d + 1.0f, d + 1.0f });
    EXPECT_EQ (outline.colour().getARGB(), 0x80000000u);
    // Tells a ring from a filled disc, which would have the same bounds.
    EXPECT_FALSE (outline.path.contains (x + d * 0.5f, y + d * 0.5f));
}

TEST_F (GlassShapes, SphereShadowsFollowTheColoursAlphaAndTheThickness)
{
    const struct Case
    {
        juce::uint8 alpha;
        float thickness;
        // Each shadow follows different inputs. The stop at 0.8 depends on the thickness alone, so
        // it keeps 0x1a at alpha 0; the rim's edge depends on thickness and alpha; the outline on
        // alpha alone. At thickness 0.5 and full alpha that gives 0.05 -> 13 (0x0d), 0.25 -> 64
        // (0x40) and still 0.5 -> 128 (0x80).
        juce::uint32 rimAt80, rimEdge, outline;
    } cases[] = {
        { 255, 1.0f, 0x1a000000, 0x80000000, 0x80000000 },
        { 140, 1.0f, 0x1a000000, 0x46000000, 0x46000000 }, // a window button at rest: 0.549 * 0.5 -> 70
        { 255, 0.5f, 0x0d000000, 0x40000000, 0x80000000 }, // a tick box at rest
        { 0, 1.0f, 0x1a000000, 0x00000000, 0x00000000 },
    };

    for (const auto& c : cases)
    {
        // The cast makes the trace print a number; a juce::uint8 would be streamed as a character.
        SCOPED_TRACE ((int) c.alpha);
        context.clear();
        TemplateLookAndFeel::drawGlassSphere (g, 0.0f, 0.0f, 20.0f, juce::Colours::red.withAlpha (c.alpha), c.thickness);
        const auto paints = context.paints();
        ASSERT_EQ (paints.size(), 4u);

        const auto rimStops = RecordingGraphicsContext::stopsOf (*paints[2].gradient());
        EXPECT_EQ (rimStops[2].colour.getARGB(), c.rimAt80);
        EXPECT_EQ (rimStops[3].colour.getARGB(), c.rimEdge);
        EXPECT_EQ (paints[3].colour().getARGB(), c.outline);
    }
}

TEST_F (GlassShapes, SphereNotLargerThanItsOutlineDrawsNothing)
{
    TemplateLookAndFeel::drawGlassSphere (g, 0.0f, 0.0f, 1.0f, juce::Colours::red, 1.0f);
    TemplateLookAndFeel::drawGlassSphere (g, 0.0f, 0.0f, 0.0f, juce::Colours::red, 0.5f);
    EXPECT_TRUE (context.operations().empty());

    // The diameter must be strictly greater than the outline width: 1.0 at width 1 draws nothing,
    // 1.01 does. The recording was just found empty, so whatever it holds now comes from this
    // call.
    TemplateLookAndFeel::drawGlassSphere (g, 0.0f, 0.0f, 1.01f, juce::Colours::red, 1.0f);
    EXPECT_FALSE (context.operations().empty());
}

//==============================================================================
// drawShinyButtonShape

TEST_F (GlassShapes, ShinyShapeCornerSizeIsTheSmallestOfTheLimits)
{
    const juce::Rectangle<float> r { 0.0f, 0.0f, 40.0f, 10.0f };

    const struct Case
    {
        // An upper limit, which half the width and half the height can lower further. In this 40 x
        // 10 shape a limit of 20 is cut to 5 and must behave like the last case, while 3 is kept.
        float maxCorner;
        bool probeInside; // (1.2, 1.2) is 2.55 from a radius-3 corner's centre, 5.37 from a radius-5 one's
    } cases[] = { { 3.0f, true }, { 20.0f, false }, { 5.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.maxCorner);
        context.clear();
        lf.drawShinyButtonShape (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), c.maxCorner, juce::Colours::white, 1.0f, false, false, false, false);
        // The first paint is the fill, whose path is the outline itself. The stroke that follows
        // is wider by its line and would fail the bounds check.
        const auto outline = context.paints().front().path;

        expectRect (outline.getBounds(), r);
        EXPECT_EQ (outline.contains (1.2f, 1.2f, 0.01f), c.probeInside);
        EXPECT_FALSE (squareCornersOf (outline, r).topLeft);
    }
}

TEST_F (GlassShapes, ShinyShapeWithNoCornerSizeIsSquareWhateverItsFlags)
{
    const juce::Rectangle<float> r { -4.0f, 0.0f, 308.0f, 24.0f };

    // Same bit order as for the lozenge: left, right, top, bottom. With corner size 0 there is
    // nothing to round, so even mask 0, with no flat side, gives four square corners.
    for (int mask = 0; mask < 16; ++mask)
    {
        context.clear();
        lf.drawShinyButtonShape (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0.0f, juce::Colours::white, 0.4f, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        const auto square = squareCornersOf (context.paints().front().path, r);
        EXPECT_TRUE (square.topLeft && square.topRight && square.bottomLeft && square.bottomRight) << mask;
    }
}

TEST_F (GlassShapes, ShinyShapeStepsFromALightUpperToABluerLowerHalf)
{
    const auto base = juce::Colour (0xff808080);
    lf.drawShinyButtonShape (g, 2.0f, 4.0f, 80.0f, 20.0f, 0.0f, base, 0.9f, true, true, true, true);
    const auto paints = context.paints();
    ASSERT_EQ (paints.size(), 2u);

    const auto* gradient = paints[0].gradient();
    ASSERT_NE (gradient, nullptr);
    expectPoint (gradient->point1, { 0.0f, 4.0f });
    expectPoint (gradient->point2, { 0.0f, 24.0f });

    const auto stops = RecordingGraphicsContext::stopsOf (*gradient);
    ASSERT_EQ (stops.size(), 4u);
    EXPECT_EQ (stops[0].colour, base);
    EXPECT_DOUBLE_EQ (stops[1].position, 0.5);
    EXPECT_EQ (stops[1].colour, base.overlaidWith (juce::Colour (0x33ffffff))); // white at 0.2 -> 51
    // The second and third stops are only 0.01 apart, 0.2 pixels on this height of 20. The change
    // at y = 14 therefore looks like a hard edge and not like a blend.
    EXPECT_DOUBLE_EQ (stops[2].position, 0.51);
    EXPECT_EQ (stops[2].colour, base.overlaidWith (juce::Colour (0x120000ff))); // blue at 0.07 -> 18
    EXPECT_EQ (stops[3].colour, base.overlaidWith (juce::Colour (0x080000ff))); // blue at 0.03 -> 8
    // Brightness is taken from the strongest channel: about 153 for the grey lightened with white
    // against about 137 for the one tinted with blue.
    EXPECT_GT (stops[1].colour.getBrightness(), stops[2].colour.getBrightness());

    EXPECT_TRUE (paints[1].path == RecordingGraphicsContext::strokeOf (paints[0].path, 0.9f));
    EXPECT_EQ (paints[1].colour().getARGB(), 0x80000000u); // black at 0.5 -> 128
}

TEST_F (GlassShapes, ShinyShapeNotLargerThanItsStrokeDrawsNothing)
{
    // The limit is 1.1 times the stroke width, in either direction.
    lf.drawShinyButtonShape (g, 0.0f, 0.0f, 1.1f, 20.0f, 0.0f, juce::Colours::white, 1.0f, false, false, false, false);
    lf.drawShinyButtonShape (g, 0.0f, 0.0f, 20.0f, 1.1f, 0.0f, juce::Colours::white, 1.0f, false, false, false, false);
    EXPECT_TRUE (context.operations().empty());

    // The calls above used exactly 1.1 and drew nothing, so the comparison is strict; a little
    // more in the narrow direction is enough to draw.
    lf.drawShinyButtonShape (g, 0.0f, 0.0f, 1.2f, 20.0f, 0.0f, juce::Colours::white, 1.0f, false, false, false, false);
    EXPECT_FALSE (context.operations().empty());
}
