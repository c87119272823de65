#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    A graphics context for drawing tests: instead of rendering, it records every fill with
    its shape, its fill (colour or gradient, with the opacity in force) and the clip then,
    every clip change, every state save and restore, every glyph and image, in order.

    juce::Graphics turns strokes, rectangle outlines and ellipse outlines into path or
    rectangle-list fills before they reach a context, so a stroke is recorded as the fill
    of its outline; compare it with juce::PathStrokeType(width).createStrokedPath of the
    stroked path. Paths and rectangles are recorded in device space (origin and transforms
    applied); gradients as they were set, with the transform in force kept beside them.
*/
class RecordingGraphicsContext final : public juce::LowLevelGraphicsContext
{
public:
    enum class Kind
    {
        fillAll,
        fillRect,
        fillRectList,
        fillPath,
        drawLine,
        drawImage,
        drawGlyph,
        clipToRectangle,
        clipToRectangleList,
        excludeClipRectangle,
        clipToPath,
        clipToImageAlpha,
        saveState,
        restoreState,
        beginTransparencyLayer,
        endTransparencyLayer
    };

    struct Operation
    {
        Kind kind;
        juce::Path path; // fillPath, clipToPath
        juce::Rectangle<float> rect; // fillAll (the clip bounds), fillRect, clips, drawLine (its bounds)
        juce::RectangleList<float> rects; // fillRectList, clipToRectangleList
        juce::FillType fill; // every fill and glyph: the colour or gradient, with its opacity
        juce::AffineTransform transform; // the transform in force (with a glyph's or image's own)
        juce::Rectangle<int> clipBounds; // every fill and glyph: the clip then, in device space
        juce::Font font { 12.0f }; // drawGlyph
        int glyph = 0; // drawGlyph
        juce::Image image; // drawImage
        float layerOpacity = 1.0f; // beginTransparencyLayer

        bool isPaint() const noexcept;
        /** A solid fill's colour; the toolkit keeps the opacity in its alpha (also for gradients and images). */
        juce::Colour colour() const { return fill.colour; }
        const juce::ColourGradient* gradient() const noexcept { return fill.gradient.get(); }
    };

    explicit RecordingGraphicsContext (juce::Rectangle<int> deviceBounds = { 0, 0, 2000, 2000 });

    const std::vector<Operation>& operations() const noexcept { return ops; }

    /** Only the operations that put paint down (fills, lines, images, glyphs), in order. */
    std::vector<Operation> paints() const;

    /** Only the operations of one kind, in order. */
    std::vector<Operation> ofKind (Kind) const;

    void clear() { ops.clear(); }

    /** What juce::Graphics::strokePath fills for a stroke of that width (mitered, butt ends) at unit scale. */
    static juce::Path strokeOf (const juce::Path& path, float width);

    struct Stop
    {
        double position;
        juce::Colour colour;
    };

    /** A gradient's colours with their positions, the two ends included. */
    static std::vector<Stop> stopsOf (const juce::ColourGradient&);

    //==============================================================================
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;
    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;
    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillAll() override;
    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;
    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::RectangleList<int> clip;
        juce::FillType fill;
        juce::Font font { 12.0f };
    };

    Operation& record (Kind);
    juce::Rectangle<int> toDevice (juce::Rectangle<int>) const;
    juce::Rectangle<int> toUser (juce::Rectangle<int>) const;

    State state;
    std::vector<State> savedStates;
    std::vector<Operation> ops;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingGraphicsContext)
};
