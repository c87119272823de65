/*
 * Answers a screen reader's queries about the box by reading the live box each time, so no copy of
 * its text or popup state can go stale. The handler covers title, help, state and actions, and
 * passes value queries to a separate text interface given to its base.
 */
#include "TitledComboBox.h"

class TitledComboBox::ChosenItem final : public juce::AccessibilityTextValueInterface
{
public:
    explicit ChosenItem (const juce::ComboBox& boxToRead)
        : box (boxToRead)
    {
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return box.getText(); }
    // Does nothing, matching isReadOnly(): the item is changed through the popup that both actions
    // open.
    void setValueAsString (const juce::String&) override {}

private:
    const juce::ComboBox& box;
};

class TitledComboBox::Handler final : public juce::AccessibilityHandler
{
public:
    explicit Handler (TitledComboBox& boxToWrap)
        : juce::AccessibilityHandler (boxToWrap,
                                      juce::AccessibilityRole::comboBox,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&boxToWrap]
                                                      { boxToWrap.showPopup(); })
                                          .addAction (juce::AccessibilityActionType::showMenu, [&boxToWrap]
                                                      { boxToWrap.showPopup(); }),
                                      { std::make_unique<ChosenItem> (boxToWrap) })
        , box (boxToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Marked expandable in either case; the popup then decides between expanded and collapsed.
        const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

    juce::String getTitle() const override
    {
        // With title "Port" and item "A" chosen, this gives "Port" and the value "A"; untitled,
        // both are "A".
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isNotEmpty() ? title : box.getText();
    }

    juce::String getHelp() const override { return box.getTooltip(); }

private:
    TitledComboBox& box;
};

TitledComboBox::TitledComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
{
    // The handler and its value interface keep references to this box, so neither may be used
    // after it is gone.
    return std::make_unique<Handler> (*this);
}
