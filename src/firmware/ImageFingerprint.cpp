/*
 * Hashes bytes to lowercase SHA-256 hex and reduces a typed fingerprint to that same form, so that
 * the two can be compared as plain strings.
 */
#include "ImageFingerprint.h"

#include <juce_cryptography/juce_cryptography.h>

juce::String ImageFingerprint::sha256Of (const void* bytes, size_t numBytes)
{
    return juce::SHA256 (bytes, numBytes).toHexString().toLowerCase();
}

juce::String ImageFingerprint::normalise (const juce::String& published)
{
    auto digits = published.removeCharacters (" :\t").toLowerCase();

    if (digits.length() != hexDigits || ! digits.containsOnly ("0123456789abcdef"))
        return {};

    return digits;
}
