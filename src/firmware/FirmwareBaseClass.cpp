/*
 * Holds the texts of an image record and joins them for display, leaving the bytes to derived
 * records.
 */
#include "FirmwareBaseClass.h"

FirmwareBaseClass::FirmwareBaseClass (juce::String productToUse, juce::String versionToUse, int revisionToUse)
    : product (std::move (productToUse)),
      version (std::move (versionToUse)),
      revision (revisionToUse)
{
}

void FirmwareBaseClass::setProduct (juce::String newProduct)
{
    product = std::move (newProduct);
}

juce::String FirmwareBaseClass::getVersionWithRevision() const
{
    auto text = version;

    // Revision 0 means none: version "1.2" stays "1.2", while revision 3 gives "1.2 - R3".
    if (revision != 0)
        text << " - R" << revision;

    return text;
}

juce::String FirmwareBaseClass::getDescription() const
{
    return product + " version " + getVersionWithRevision();
}
