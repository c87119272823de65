#pragma once

#include "lookandfeel/TemplateLookAndFeel.h"
#include "support/MessageLoop.h"
#include "support/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

/**
    What the look-and-feel's test files share: the LookAndFeel fixture (a look-and-feel drawing
    into a recording context), the helpers that read its drawing, and putting widgets on screen.
    Not in an anonymous namespace: the files' tests of one suite must share one fixture type.
*/
using Kind = RecordingGraphicsContext::Kind;
using Operation = RecordingGraphicsContext::Operation;

inline std::vector<Operation> pathFills (const RecordingGraphicsContext& context)
{
    return context.ofKind (Kind::fillPath);
}

/** The line thickness of a rectangle outline drawn with Graphics::drawRect: the height of its top edge. */
inline float outlineThicknessOf (const Operation& op)
{
    return op.rects.isEmpty() ? -1.0f : op.rects.getRectangle (0).getHeight();
}

/** The colour a lozenge was drawn in: its body gradient's stop at 0.4. */
inline juce::Colour lozengeColourOf (const Operation& body)
{
    return body.gradient() != nullptr ? body.gradient()->getColour (2) : juce::Colour();
}

/** Makes a look-and-feel the toolkit's default for a scope, as the updater panel does. */
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lf) { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    ~ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLookAndFeel)
};

/** The colour of the first operation of a kind, or a failure if there is none. */
inline juce::Colour firstColourOf (const RecordingGraphicsContext& context, Kind kind)
{
    const auto ops = context.ofKind (kind);

    if (ops.empty())
    {
        ADD_FAILURE() << "nothing of kind " << (int) kind << " was drawn";
        return {};
    }

    return ops.front().colour();
}

/**
    Puts components on the (virtual) screen so they can hold keyboard focus. The tests run
    under Xvfb; without a display they are skipped.
*/
class OnScreen
{
public:
    OnScreen() { host.setSize (400, 300); }

    ~OnScreen()
    {
        host.removeAllChildren();

        if (host.isOnDesktop())
            host.removeFromDesktop();
    }

    static bool available() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    bool focus (juce::Component& c)
    {
        if (c.getParentComponent() != &host)
            host.addAndMakeVisible (c);

        if (! host.isOnDesktop())
        {
            host.addToDesktop (0);
            host.setVisible (true);
            host.toFront (true);
        }

        return pumpMessagesUntil ([&c]
                                  {
                                      c.grabKeyboardFocus();
                                      return c.hasKeyboardFocus (false); },
                                  3000);
    }

private:
    juce::Component host;
};

class LookAndFeel : public testing::Test
{
protected:
    TemplateLookAndFeel lf;
    RecordingGraphicsContext context;
    juce::Graphics g { context };
};
