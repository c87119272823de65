#pragma once

#include <juce_core/juce_core.h>

/**
    A new, empty folder in the system's temporary folder, deleted with everything in it when
    this goes. The name starts with the given prefix and ends in a fresh identifier, so that
    tests running side by side never share one.
*/
class TemporaryFolder final
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "firmflow");
    ~TemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

    /** Writes a file of these bytes in the folder (an empty one too) and returns it. */
    juce::File write (const juce::String& name, const void* bytes, size_t numBytes) const;

    /** False when the folder could not be made. */
    bool exists() const { return folder.isDirectory(); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
