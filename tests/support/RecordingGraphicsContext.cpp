/*
 * Keeps a drawing state (transform, clip, fill, font) as a renderer would, but appends an
 * Operation to a list where a renderer would touch pixels. Setters change only the current state;
 * clip, save, layer and paint calls go through record(), which copies that state into the new
 * entry. Clipping is tracked in whole device pixels, and queries about it are converted to or from
 * the caller's coordinates. Saved states and transparency layers share one stack, so their begin
 * and end calls must nest.
 */
#include "RecordingGraphicsContext.h"

#include <cmath>

bool RecordingGraphicsContext::Operation::isPaint() const noexcept
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a Kind is added.
    switch (kind)
    {
        case Kind::fillAll:
        case Kind::fillRect:
        case Kind::fillRectList:
        case Kind::fillPath:
        case Kind::drawLine:
        case Kind::drawImage:
        case Kind::drawGlyph:
            return true;
        case Kind::clipToRectangle:
        case Kind::clipToRectangleList:
        case Kind::excludeClipRectangle:
        case Kind::clipToPath:
        case Kind::clipToImageAlpha:
        case Kind::saveState:
        case Kind::restoreState:
        case Kind::beginTransparencyLayer:
        case Kind::endTransparencyLayer:
            break;
    }

    return false;
}

RecordingGraphicsContext::RecordingGraphicsContext (juce::Rectangle<int> deviceBounds)
{
    // The transform starts as identity, so at first user and device coordinates coincide.
    state.clip = deviceBounds;
}

std::vector<RecordingGraphicsContext::Operation> RecordingGraphicsContext::paints() const
{
    std::vector<Operation> result;

    for (const auto& op : ops)
        if (op.isPaint())
            result.push_back (op);

    return result;
}

std::vector<RecordingGraphicsContext::Operation> RecordingGraphicsContext::ofKind (Kind kind) const
{
    std::vector<Operation> result;

    for (const auto& op : ops)
        if (op.kind == kind)
            result.push_back (op);

    return result;
}

juce::Path RecordingGraphicsContext::strokeOf (const juce::Path& path, float width)
{
    juce::Path stroke;
    juce::PathStrokeType (width).createStrokedPath (stroke, path);
    return stroke;
}

std::vector<RecordingGraphicsContext::Stop> RecordingGraphicsContext::stopsOf (const juce::ColourGradient& gradient)
{
    std::vector<Stop> stops;

    for (int i = 0; i < gradient.getNumColours(); ++i)
        stops.push_back ({ gradient.getColourPosition (i), gradient.getColour (i) });

    return stops;
}

// Returns a reference into ops so the caller can fill in the fields of its kind. It is valid only
// until the next record() or clear(), since growing the vector may move the entries. The state is
// copied at this moment; later changes to it do not reach the entry.
RecordingGraphicsContext::Operation& RecordingGraphicsContext::record (Kind kind)
{
    ops.push_back ({});
    auto& op = ops.back();
    op.kind = kind;
    op.fill = state.fill;
    op.transform = state.transform;
    op.clipBounds = state.clip.getBounds();
    op.font = state.font;
    return op;
}

// A pure translation keeps the rectangle's size and shifts it by the offset cut to whole pixels.
// Any other transform yields the smallest whole-pixel box around the result: at scale 1.5, (1, 1,
// 3, 3) spans 1.5 to 6 and becomes (1, 1, 5, 5).
juce::Rectangle<int> RecordingGraphicsContext::toDevice (juce::Rectangle<int> r) const
{
    if (state.transform.isOnlyTranslation())
        return r.translated ((int) state.transform.getTranslationX(), (int) state.transform.getTranslationY());

    return r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer();
}

// The reverse of toDevice(), also rounding outwards: at scale 2, a device box 5 pixels wide from 0
// spans 2.5 units and is reported as 3. A round trip may therefore enlarge a rectangle, but does
// not cut it short.
juce::Rectangle<int> RecordingGraphicsContext::toUser (juce::Rectangle<int> r) const
{
    if (state.transform.isOnlyTranslation())
        return r.translated (-(int) state.transform.getTranslationX(), -(int) state.transform.getTranslationY());

    return r.toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

void RecordingGraphicsContext::setOrigin (juce::Point<int> origin)
{
    // The new offset applies first and the existing transform after it, so it counts in the
    // caller's units: under scale 2, an origin of (10, 0) moves drawing by 20 device pixels.
    state.transform = juce::AffineTransform::translation ((float) origin.x, (float) origin.y).followedBy (state.transform);
}

void RecordingGraphicsContext::addTransform (const juce::AffineTransform& t)
{
    state.transform = t.followedBy (state.transform);
}

float RecordingGraphicsContext::getPhysicalPixelScaleFactor()
{
    // The determinant is the area scale, so its root is the mean linear scale: 2 by 2 gives 4,
    // then 2. The absolute value keeps mirrored transforms, whose determinant is negative, from
    // producing NaN.
    return std::sqrt (std::abs (state.transform.getDeterminant()));
}

bool RecordingGraphicsContext::clipToRectangle (const juce::Rectangle<int>& r)
{
    // Recorded before the clip changes, so clipBounds holds the clip as it was. The rect is kept
    // as passed, in user coordinates; only the tracked clip gets the device version.
    record (Kind::clipToRectangle).rect = r.toFloat();
    state.clip.clipTo (toDevice (r));
    return ! state.clip.isEmpty();
}

bool RecordingGraphicsContext::clipToRectangleList (const juce::RectangleList<int>& list)
{
    auto& op = record (Kind::clipToRectangleList);
    juce::RectangleList<int> device;

    // The device rectangles are gathered first and clipped to once; clipping to each in turn would
    // leave only the area common to them all.
    for (auto r : list)
    {
        op.rects.add (r.toFloat());
        device.add (toDevice (r));
    }

    state.clip.clipTo (device);
    return ! state.clip.isEmpty();
}

void RecordingGraphicsContext::excludeClipRectangle (const juce::Rectangle<int>& r)
{
    record (Kind::excludeClipRectangle).rect = r.toFloat();
    state.clip.subtract (toDevice (r));
}

void RecordingGraphicsContext::clipToPath (const juce::Path& path, const juce::AffineTransform& t)
{
    auto& op = record (Kind::clipToPath);
    op.path = path;
    op.path.applyTransform (t.followedBy (state.transform));
    // The tracked clip shrinks to the path's bounding box, not its outline, so it may cover more
    // than the path does; the exact shape is in op.path.
    state.clip.clipTo (op.path.getBounds().getSmallestIntegerContainer());
}

void RecordingGraphicsContext::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t)
{
    auto& op = record (Kind::clipToImageAlpha);
    op.image = image;
    op.transform = t.followedBy (state.transform);
    // The image's alpha is not examined: the clip narrows to the box around the transformed image,
    // even where its pixels are transparent.
    state.clip.clipTo (image.getBounds().toFloat().transformedBy (op.transform).getSmallestIntegerContainer());
}

bool RecordingGraphicsContext::clipRegionIntersects (const juce::Rectangle<int>& r)
{
    return state.clip.intersectsRectangle (toDevice (r));
}

juce::Rectangle<int> RecordingGraphicsContext::getClipBounds() const
{
    return toUser (state.clip.getBounds());
}

bool RecordingGraphicsContext::isClipEmpty() const
{
    return state.clip.isEmpty();
}

void RecordingGraphicsContext::saveState()
{
    record (Kind::saveState);
    savedStates.push_back (state);
}

void RecordingGraphicsContext::restoreState()
{
    record (Kind::restoreState);

    // A restore without a matching save is still recorded, but leaves the state as it is.
    if (! savedStates.empty())
    {
        state = savedStates.back();
        savedStates.pop_back();
    }
}

void RecordingGraphicsContext::beginTransparencyLayer (float opacity)
{
    record (Kind::beginTransparencyLayer).layerOpacity = opacity;
    // Pushed as saveState() does, so that changes made inside the layer are undone by
    // endTransparencyLayer().
    savedStates.push_back (state);
}

void RecordingGraphicsContext::endTransparencyLayer()
{
    record (Kind::endTransparencyLayer);

    if (! savedStates.empty())
    {
        state = savedStates.back();
        savedStates.pop_back();
    }
}

void RecordingGraphicsContext::setFill (const juce::FillType& fill)
{
    // As in the toolkit's renderers, a new fill brings its own opacity.
    state.fill = fill;
}

void RecordingGraphicsContext::setOpacity (float opacity)
{
    state.fill.setOpacity (opacity);
}

void RecordingGraphicsContext::fillAll()
{
    // This is the box around the clip, which can be larger than the clip itself once a rectangle
    // has been excluded from it.
    record (Kind::fillAll).rect = state.clip.getBounds().toFloat();
}

void RecordingGraphicsContext::fillRect (const juce::Rectangle<int>& r, bool)
{
    // The whole-number overload is rounded to device pixels, while the float overload below keeps
    // fractions: at scale 1.5, (1, 1, 3, 3) is recorded here as (1, 1, 5, 5), there as (1.5, 1.5,
    // 4.5, 4.5).
    record (Kind::fillRect).rect = toDevice (r).toFloat();
}

void RecordingGraphicsContext::fillRect (const juce::Rectangle<float>& r)
{
    record (Kind::fillRect).rect = r.transformedBy (state.transform);
}

void RecordingGraphicsContext::fillRectList (const juce::RectangleList<float>& list)
{
    auto& op = record (Kind::fillRectList);

    // Added without merging, so that overlapping or touching rectangles stay separate entries, as
    // the caller listed them.
    for (auto r : list)
        op.rects.addWithoutMerging (r.transformedBy (state.transform));
}

void RecordingGraphicsContext::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    auto& op = record (Kind::fillPath);
    op.path = path;
    // The path's own transform applies first, then the one in force; the reverse order would scale
    // or rotate the path's offset wrongly.
    op.path.applyTransform (t.followedBy (state.transform));
}

void RecordingGraphicsContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    auto& op = record (Kind::drawImage);
    op.image = image;
    // Replaces the transform that record() stored with the combined one, which alone tells where
    // the image lands.
    op.transform = t.followedBy (state.transform);
}

void RecordingGraphicsContext::drawLine (const juce::Line<float>& line)
{
    auto& op = record (Kind::drawLine);
    op.path.startNewSubPath (line.getStart());
    op.path.lineTo (line.getEnd());
    op.path.applyTransform (state.transform);
    // The bounds have no thickness: a horizontal line from (0, 5) to (10, 5) gives a rect 10 wide
    // and 0 high.
    op.rect = op.path.getBounds();
}

void RecordingGraphicsContext::setFont (const juce::Font& font)
{
    state.font = font;
}

const juce::Font& RecordingGraphicsContext::getFont()
{
    return state.font;
}

void RecordingGraphicsContext::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    auto& op = record (Kind::drawGlyph);
    op.glyph = glyphNumber;
    op.transform = t.followedBy (state.transform);
}
