#pragma once

#include <juce_core/juce_core.h>

/**
    An image's fingerprint: the SHA-256 of its bytes, as 64 lowercase hex digits. A maker
    publishes it beside the image file; a technician compares it with what `verify` prints
    (or lets `verify --sha256` compare), so that an image with a single changed byte, which
    may still be fit to send, is never taken for the maker's.
*/
class ImageFingerprint final
{
public:
    static juce::String sha256Of (const void* bytes, size_t numBytes);

    /**
        A published fingerprint as typed or pasted: upper or lower case, with blanks or
        colons between the digits. Empty when it is not 64 hex digits.
    */
    static juce::String normalise (const juce::String& published);

    static constexpr int hexDigits = 64;

private:
    ImageFingerprint() = delete;
};
