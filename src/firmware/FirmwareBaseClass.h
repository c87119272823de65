#pragma once

#include <juce_core/juce_core.h>

/**
    A firmware image record: where the image's bytes are and how many, and the texts
    the user sees. The record never owns or interprets the bytes.
*/
class FirmwareBaseClass
{
public:
    FirmwareBaseClass (juce::String product, juce::String version, int revision);

    /** Virtual so that a record holding its own bytes frees them when deleted through this base. */
    virtual ~FirmwareBaseClass() = default;

    const juce::uint8* getCodePtr() const noexcept { return codePtr; }
    juce::int64 getSize() const noexcept { return size; }
    juce::String getProduct() const { return product; }
    juce::String getVersion() const { return version; }
    int getRevision() const noexcept { return revision; }

    /** Replaces the product text; must not be called once an upload may be running. */
    void setProduct (juce::String newProduct);

    /** The version, followed by " - R<revision>" when there is a revision. */
    juce::String getVersionWithRevision() const;

    /** "<product> version <version>[ - R<revision>]": how windows title the image. */
    juce::String getDescription() const;

protected:
    // Set only by the constructors of derived records.
    const juce::uint8* codePtr = nullptr;
    juce::int64 size = 0;

private:
    juce::String product;
    juce::String version;
    int revision = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareBaseClass)
};
