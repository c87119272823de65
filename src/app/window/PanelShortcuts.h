#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The updater window's own keys, wherever its focus is: F1 opens the help, and a copy key
    puts the image's fingerprint on the clipboard, which otherwise only a tooltip shows.
    Listens to the keys that reach the window. Message thread.
*/
class PanelShortcuts final : public juce::KeyListener
{
public:
    PanelShortcuts() = default;
    ~PanelShortcuts() override = default;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    std::function<void()> onHelp;
    std::function<void()> onCopyFingerprint;

    static inline const juce::KeyPress helpKey { juce::KeyPress::F1Key };
    // Ctrl+Shift+C (Cmd on a Mac): Ctrl+C copies a selection of the help text; nothing in the window has this one.
    static inline const juce::KeyPress copyFingerprintKey { 'c', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelShortcuts)
};
