#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    What a screen reader is given of a window: the toolkit's handler tree walked from the
    window down, one element per line with its role, title, value, description, help and
    state. The tree exists only while the window is on the desktop. Message thread.
*/
namespace AccessibilityTree
{
struct Element
{
    int depth = 0;
    juce::String role;
    juce::String title;
    juce::String value; // the value interface's text; empty without one
    juce::String description;
    juce::String help;
    juce::String state; // "disabled", "focused", "expanded", ... joined by blanks
    const juce::Component* component = nullptr;

    /** One line: the role, then the non-empty fields by name. */
    juce::String describe() const;
};

juce::String roleName (juce::AccessibilityRole role);

/** The window's element and every element below it, depth first, in the toolkit's order. */
std::vector<Element> walk (juce::Component& window);

/** walk() as indented lines. */
juce::String dump (juce::Component& window);

/** The first element of that role (and title, when not empty); null when there is none. */
const Element* find (const std::vector<Element>& elements, const juce::String& role, const juce::String& title = {});
} // namespace AccessibilityTree
