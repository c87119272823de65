/*
 * Flattens the toolkit's live accessibility handlers into a list of plain records that a test can
 * print or search. walk() starts at the window's own handler and recurses through the children;
 * dump() takes a fresh walk and prints it, while find() searches a list the caller already holds.
 * The texts in a record are a snapshot, but its component pointer refers to the live component and
 * is good only while that component exists.
 */
#include "AccessibilityTree.h"

#include <initializer_list>
#include <utility>

namespace AccessibilityTree
{
namespace
{
    // Words are added in a fixed order, so equal states give equal text: a disabled check box that
    // is not ticked reads "disabled unchecked". With nothing to report the result is empty.
    juce::String stateOf (const juce::AccessibilityHandler& handler)
    {
        const auto state = handler.getCurrentState();
        juce::StringArray words;

        // The platforms read enablement from the component itself, not from the handler's state.
        if (! handler.getComponent().isEnabled())
            words.add ("disabled");

        if (state.isIgnored())
            words.add ("ignored");

        if (state.isFocused())
            words.add ("focused");

        // Asked first whether it can expand at all, as otherwise every plain element would read
        // "collapsed". The checkable test below does the same for "unchecked".
        if (state.isExpandable())
            words.add (state.isExpanded() ? "expanded" : "collapsed");

        if (state.isCheckable())
            words.add (state.isChecked() ? "checked" : "unchecked");

        return words.joinIntoString (" ");
    }

    // Appends the element before its children, so a parent stands ahead of its descendants and the
    // depth is enough to recover the nesting.
    void walkFrom (juce::AccessibilityHandler& handler, int depth, std::vector<Element>& elements)
    {
        Element element;
        element.depth = depth;
        element.role = roleName (handler.getRole());
        element.title = handler.getTitle();
        element.description = handler.getDescription();
        element.help = handler.getHelp();
        element.state = stateOf (handler);
        element.component = &handler.getComponent();

        if (auto* value = handler.getValueInterface())
            element.value = value->getCurrentValueAsString();

        elements.push_back (element);

        for (auto* child : handler.getChildren())
            walkFrom (*child, depth + 1, elements);
    }
} // namespace

juce::String Element::describe() const
{
    // A copy, so appending to the line leaves the element's role as it is.
    auto line = role;

    // The order here is the order in the line: a focused button titled OK gives button title="OK"
    // state="focused".
    const std::initializer_list<std::pair<const char*, juce::String>> fields { { "title", title }, { "value", value }, { "description", description }, { "help", help }, { "state", state } };

    for (const auto& [name, field] : fields)
        if (field.isNotEmpty())
            line << " " << name << "=" << field.quoted();

    return line;
}

juce::String roleName (juce::AccessibilityRole role)
{
    using R = juce::AccessibilityRole;

    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a role missing here. A value that matches no case falls through to "?".
    switch (role)
    {
        case R::button:
            return "button";
        case R::toggleButton:
            return "toggleButton";
        case R::radioButton:
            return "radioButton";
        case R::comboBox:
            return "comboBox";
        case R::image:
            return "image";
        case R::slider:
            return "slider";
        case R::label:
            return "label";
        case R::staticText:
            return "staticText";
        case R::editableText:
            return "editableText";
        case R::menuItem:
            return "menuItem";
        case R::menuBar:
            return "menuBar";
        case R::popupMenu:
            return "popupMenu";
        case R::table:
            return "table";
        case R::tableHeader:
            return "tableHeader";
        case R::column:
            return "column";
        case R::row:
            return "row";
        case R::cell:
            return "cell";
        case R::hyperlink:
            return "hyperlink";
        case R::list:
            return "list";
        case R::listItem:
            return "listItem";
        case R::tree:
            return "tree";
        case R::treeItem:
            return "treeItem";
        case R::progressBar:
            return "progressBar";
        case R::group:
            return "group";
        case R::dialogWindow:
            return "dialogWindow";
        case R::window:
            return "window";
        case R::scrollBar:
            return "scrollBar";
        case R::tooltip:
            return "tooltip";
        case R::splashScreen:
            return "splashScreen";
        case R::ignored:
            return "ignored";
        case R::unspecified:
            return "unspecified";
    }

    return "?";
}

std::vector<Element> walk (juce::Component& window)
{
    std::vector<Element> elements;

    // A window without a handler gives an empty list, and so an empty dump, rather than a failure.
    if (auto* handler = window.getAccessibilityHandler())
        walkFrom (*handler, 0, elements);

    return elements;
}

juce::String dump (juce::Component& window)
{
    juce::String text;

    // Two blanks for each level: an element at depth 2 is indented by four.
    for (const auto& element : walk (window))
        text << juce::String::repeatedString ("  ", element.depth) << element.describe() << "\n";

    return text;
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged.
// Both texts are matched whole and by case.
const Element* find (const std::vector<Element>& elements, const juce::String& role, const juce::String& title)
{
    for (const auto& element : elements)
        if (element.role == role && (title.isEmpty() || element.title == title))
            return &element;

    return nullptr;
}
} // namespace AccessibilityTree
