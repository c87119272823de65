#pragma once

#include "firmware/FirmwareBaseClass.h"

#include <vector>

/** A firmware record over bytes the test owns (or over none at all). */
class BytesFirmware final : public FirmwareBaseClass
{
public:
    explicit BytesFirmware (std::vector<juce::uint8> image)
        : FirmwareBaseClass ("Test", "0", 0),
          bytes (std::move (image))
    {
        codePtr = bytes.empty() ? nullptr : bytes.data();
        size = (juce::int64) bytes.size();
    }

    const std::vector<juce::uint8>& image() const noexcept { return bytes; }

private:
    std::vector<juce::uint8> bytes;
};

/** Small System Exclusive images built by hand. */
namespace SysexImages
{
/** One message of the given length (at least 2): 0xF0, 7-bit filler, 0xF7. */
inline std::vector<juce::uint8> message (size_t length)
{
    std::vector<juce::uint8> bytes (length, 0);
    bytes.front() = 0xF0;

    for (size_t i = 1; i + 1 < length; ++i)
        bytes[i] = (juce::uint8) ((i * 37) & 0x7F);

    bytes.back() = 0xF7;
    return bytes;
}

/** Messages of these lengths back to back. */
inline std::vector<juce::uint8> image (const std::vector<size_t>& lengths)
{
    std::vector<juce::uint8> bytes;

    for (auto length : lengths)
    {
        const auto m = message (length);
        bytes.insert (bytes.end(), m.begin(), m.end());
    }

    return bytes;
}
} // namespace SysexImages
