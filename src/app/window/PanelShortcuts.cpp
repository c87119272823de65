/*
 * Runs the callback of a matching key; without one the key is left unconsumed for other listeners.
 */
#include "PanelShortcuts.h"

bool PanelShortcuts::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == helpKey && onHelp != nullptr)
    {
        onHelp();
        return true;
    }

    if (key == copyFingerprintKey && onCopyFingerprint != nullptr)
    {
        onCopyFingerprint();
        return true;
    }

    return false;
}
