/*
 * Flattens the visible widgets under a focus container into one ordered list, parents before their
 * children. Moving forward or back rebuilds that list, finds the current widget in it and takes
 * its neighbour, so no order is stored that a layout change could make stale.
 */
#include "ScreenReaderTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

void ScreenReaderTraverser::addVisibleChildren (juce::Component& parent, std::vector<juce::Component*>& components)
{
    std::vector<juce::Component*> children;

    for (auto* child : parent.getChildren())
        if (child->isVisible())
            children.push_back (child);

    // As the toolkit's focus order sorts: explicit order first, then always-on-top, then by row and column.
    const auto orderOf = [] (const juce::Component* c)
    {
        const auto explicitOrder = c->getExplicitFocusOrder();
        // An order of 0 means none was set and becomes the largest int, so orders 2, 0, 1 sort as
        // 1, 2, 0.
        return std::make_tuple (explicitOrder > 0 ? explicitOrder : std::numeric_limits<int>::max(), c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
    };

    std::stable_sort (children.begin(), children.end(), [&] (const juce::Component* a, const juce::Component* b)
                      { return orderOf (a) < orderOf (b); });

    for (auto* child : children)
    {
        components.push_back (child);

        // A nested focus container is listed itself, but its children are left to a traversal of
        // their own.
        if (! child->isFocusContainer())
            addVisibleChildren (*child, components);
    }
}

std::vector<juce::Component*> ScreenReaderTraverser::getAllComponents (juce::Component* parentComponent)
{
    std::vector<juce::Component*> components;

    if (parentComponent != nullptr)
        addVisibleChildren (*parentComponent, components);

    return components;
}

juce::Component* ScreenReaderTraverser::getDefaultComponent (juce::Component* parentComponent)
{
    const auto components = getAllComponents (parentComponent);
    return components.empty() ? nullptr : components.front();
}

juce::Component* ScreenReaderTraverser::step (juce::Component* current, int direction)
{
    if (current == nullptr)
        return nullptr;

    const auto components = ScreenReaderTraverser().getAllComponents (current->findFocusContainer());
    const auto found = std::find (components.begin(), components.end(), current);

    // A hidden widget, or one with no focus container, is not in the list and has no neighbour.
    if (found == components.end())
        return nullptr;

    // There is no wrapping: among three widgets, 2 + 1 and 0 - 1 both fall outside the list and
    // give null.
    const auto index = (int) std::distance (components.begin(), found) + direction;
    return juce::isPositiveAndBelow (index, (int) components.size()) ? components[(size_t) index] : nullptr;
}

juce::Component* ScreenReaderTraverser::getNextComponent (juce::Component* current)
{
    return step (current, 1);
}

juce::Component* ScreenReaderTraverser::getPreviousComponent (juce::Component* current)
{
    return step (current, -1);
}
