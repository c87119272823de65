#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A combo box that a screen reader names by its title and reads the chosen item as its
    value. The toolkit's names the box by the chosen item, so that its purpose is never
    said. Without a title it is named as the toolkit's is. Message thread.
*/
class TitledComboBox final : public juce::ComboBox
{
public:
    explicit TitledComboBox (const juce::String& name);
    ~TitledComboBox() override = default;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Handler;
    class ChosenItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitledComboBox)
};
