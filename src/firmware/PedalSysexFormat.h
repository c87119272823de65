#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/**
    The pedal's firmware image layout: a raw payload to the System Exclusive messages the
    updater streams, and back (layout and 7-bit packing: docs/ARCHITECTURE.md). Free of JUCE
    so that the build-time packer can use it too.
*/
class PedalSysexFormat final
{
public:
    using Bytes = std::vector<std::uint8_t>;
    using ManufacturerId = std::array<std::uint8_t, 3>;

    static constexpr std::uint8_t sysexStart = 0xF0;
    static constexpr std::uint8_t sysexEnd = 0xF7;
    static constexpr std::uint8_t headerFirst = 0x00;
    static constexpr std::uint8_t headerSecond = 0x6A;
    static constexpr std::uint8_t commandOpen = 0x51;
    static constexpr std::uint8_t subCodeOpen = 0x01;
    static constexpr std::uint8_t commandData = 0x52;
    static constexpr std::uint8_t subCodeData = 0x00;
    static constexpr std::uint8_t subCodeClose = 0x01;
    static constexpr std::uint8_t erasedByte = 0xFF;

    static constexpr std::size_t manufacturerIdBytes = 3;
    static constexpr std::size_t payloadBytesPerBlock = 512;
    static constexpr std::size_t plainBytesPerBlock = 4 + payloadBytesPerBlock;
    static constexpr std::size_t packedBytesPerBlock = 590;
    /** F0, manufacturer id, 00 6A, command, sub-code. */
    static constexpr std::size_t headerBytes = 1 + manufacturerIdBytes + 4;
    static constexpr std::size_t controlMessageBytes = headerBytes + 1;
    static constexpr std::size_t dataMessageBytes = headerBytes + packedBytesPerBlock + 1;
    static constexpr int maxBlocks = 0xFFFF;

    /** The placeholder id used until a maker supplies its own. */
    static constexpr ManufacturerId placeholderManufacturerId { 0x00, 0x7F, 0x7F };

    /** Number of packed bytes that n plain bytes take. */
    static constexpr std::size_t packedSize (std::size_t plainBytes) noexcept
    {
        return plainBytes + (plainBytes + 6) / 7;
    }

    static Bytes pack7 (const std::uint8_t* plain, std::size_t numBytes);

    /** Reverses pack7; false when a packed byte has its high bit set or the length cannot come from pack7. */
    static bool unpack7 (const std::uint8_t* packed, std::size_t numBytes, Bytes& plain);

    static Bytes openingMessage (const ManufacturerId& id);
    static Bytes closingMessage (const ManufacturerId& id);
    static Bytes dataMessage (const ManufacturerId& id, int blockNumber, int blockCount, const std::uint8_t* payload512);

    /** Number of data blocks a payload of the given length fills. */
    static int blocksForPayload (std::size_t payloadBytes) noexcept;

    /** The whole image for a payload: opening, blocks, closing. */
    static Bytes buildImage (const Bytes& payload, const ManufacturerId& id);

    /** A deterministic stand-in payload, the same on every build. */
    static Bytes makeStandInPayload (int blocks);

    /** Parses "00 7F 7F" (hex, separated by spaces); false unless three 7-bit bytes. */
    static bool parseManufacturerId (const std::string& text, ManufacturerId& id);

    /** A data block as carried in a data message. */
    struct DataBlock
    {
        int number = 0;
        int count = 0;
        Bytes payload;
    };

    /** Unpacks the plain part of a data message's 590 packed bytes; false when they are not packed bytes. */
    static bool decodeBlock (const std::uint8_t* packed590, DataBlock& block);
};
