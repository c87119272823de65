#include "TemporaryFolder.h"

TemporaryFolder::TemporaryFolder (const juce::String& prefix)
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File TemporaryFolder::write (const juce::String& name, const void* bytes, size_t numBytes) const
{
    const auto file = folder.getChildFile (name);

    // The toolkit deletes a file that is to hold no bytes rather than writing it empty.
    if (numBytes == 0)
        file.create();
    else
        file.replaceWithData (bytes, numBytes);

    return file;
}
