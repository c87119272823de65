#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The order in which a screen reader is shown a window's widgets: the toolkit's focus order
    (explicit order, then top to bottom, left to right), with disabled widgets kept. The
    toolkit's own order leaves them out, and with them the reason a button cannot be pressed.
    The keyboard's Tab order is a traverser of its own and does not change. Message thread.
*/
class ScreenReaderTraverser final : public juce::ComponentTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

private:
    static void addVisibleChildren (juce::Component& parent, std::vector<juce::Component*>& components);
    static juce::Component* step (juce::Component* current, int direction);
};
