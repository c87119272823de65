/*
 * Wraps a raw payload in System Exclusive messages: an opening message, one data message for each
 * 512-byte block, and a closing message. buildImage pads the payload to whole blocks, and
 * dataMessage puts the block's number and the block count in front of its bytes. pack7 then
 * spreads those 516 bytes over 590 with the high bit clear, as MIDI requires between the start and
 * end bytes. decodeBlock goes the other way for one block through unpack7, which refuses input
 * that pack7 could not have produced.
 */
#include "PedalSysexFormat.h"

#include <algorithm>
#include <sstream>

PedalSysexFormat::Bytes PedalSysexFormat::pack7 (const std::uint8_t* plain, std::size_t numBytes)
{
    Bytes packed;
    packed.reserve (packedSize (numBytes));

    // Each group of up to seven bytes becomes one byte holding their high bits, then the bytes cut
    // to 7 bits; bit i belongs to byte i. The plain bytes 80 01 FF come out as 05 00 01 7F.
    for (std::size_t groupStart = 0; groupStart < numBytes; groupStart += 7)
    {
        const auto groupSize = std::min<std::size_t> (7, numBytes - groupStart);
        std::uint8_t highBits = 0;

        for (std::size_t i = 0; i < groupSize; ++i)
            if ((plain[groupStart + i] & 0x80) != 0)
                highBits = (std::uint8_t) (highBits | (1u << i));

        packed.push_back (highBits);

        for (std::size_t i = 0; i < groupSize; ++i)
            packed.push_back ((std::uint8_t) (plain[groupStart + i] & 0x7F));
    }

    return packed;
}

// After a false return, plain may hold bytes decoded before the malformed one, so a caller should
// not use it.
bool PedalSysexFormat::unpack7 (const std::uint8_t* packed, std::size_t numBytes, Bytes& plain)
{
    plain.clear();

    // Every group has a packing byte and at least one data byte, so a lone trailing byte is malformed.
    if (numBytes % 8 == 1)
        return false;

    // One packed byte in eight, rounded up, carries high bits: 590 packed bytes give 590 - 74 =
    // 516 plain ones.
    plain.reserve (numBytes - (numBytes + 7) / 8);

    for (std::size_t groupStart = 0; groupStart < numBytes; groupStart += 8)
    {
        const auto highBits = packed[groupStart];
        const auto groupSize = std::min<std::size_t> (7, numBytes - groupStart - 1);

        // A short last group must leave the bits without a data byte at zero. A block's last group
        // has 5 data bytes, so a packing byte of 0x20 or more is refused there.
        if ((highBits & 0x80) != 0 || (highBits >> groupSize) != 0)
            return false;

        for (std::size_t i = 0; i < groupSize; ++i)
        {
            const auto low = packed[groupStart + 1 + i];

            if ((low & 0x80) != 0)
                return false;

            plain.push_back ((std::uint8_t) (low | (((highBits >> i) & 1u) << 7)));
        }
    }

    return true;
}

static PedalSysexFormat::Bytes messageHeader (const PedalSysexFormat::ManufacturerId& id, std::uint8_t command, std::uint8_t subCode)
{
    return { PedalSysexFormat::sysexStart, id[0], id[1], id[2],
             PedalSysexFormat::headerFirst, PedalSysexFormat::headerSecond, command, subCode };
}

PedalSysexFormat::Bytes PedalSysexFormat::openingMessage (const ManufacturerId& id)
{
    auto message = messageHeader (id, commandOpen, subCodeOpen);
    message.push_back (sysexEnd);
    return message;
}

PedalSysexFormat::Bytes PedalSysexFormat::closingMessage (const ManufacturerId& id)
{
    auto message = messageHeader (id, commandData, subCodeClose);
    message.push_back (sysexEnd);
    return message;
}

PedalSysexFormat::Bytes PedalSysexFormat::dataMessage (const ManufacturerId& id, int blockNumber, int blockCount, const std::uint8_t* payload512)
{
    // Both numbers travel as 16 bits, high byte first, so block 300 is sent as 01 2C. A value
    // above maxBlocks would lose its upper bits.
    Bytes plain { (std::uint8_t) (blockNumber >> 8), (std::uint8_t) blockNumber,
                  (std::uint8_t) (blockCount >> 8), (std::uint8_t) blockCount };
    plain.insert (plain.end(), payload512, payload512 + payloadBytesPerBlock);

    auto message = messageHeader (id, commandData, subCodeData);
    const auto packed = pack7 (plain.data(), plain.size());
    message.insert (message.end(), packed.begin(), packed.end());
    message.push_back (sysexEnd);
    return message;
}

int PedalSysexFormat::blocksForPayload (std::size_t payloadBytes) noexcept
{
    // Rounds up: 513 bytes fill two blocks. An empty payload fills none, and its image is just the
    // opening and closing messages.
    return (int) ((payloadBytes + payloadBytesPerBlock - 1) / payloadBytesPerBlock);
}

PedalSysexFormat::Bytes PedalSysexFormat::buildImage (const Bytes& payload, const ManufacturerId& id)
{
    const auto blocks = blocksForPayload (payload.size());

    auto padded = payload;
    // dataMessage reads 512 bytes from its pointer whatever the payload's length, so the last
    // block has to be filled up first.
    padded.resize ((std::size_t) blocks * payloadBytesPerBlock, erasedByte);

    auto image = openingMessage (id);
    image.reserve (2 * controlMessageBytes + (std::size_t) blocks * dataMessageBytes);

    for (int block = 0; block < blocks; ++block)
    {
        const auto message = dataMessage (id, block, blocks, padded.data() + (std::size_t) block * payloadBytesPerBlock);
        image.insert (image.end(), message.begin(), message.end());
    }

    const auto closing = closingMessage (id);
    image.insert (image.end(), closing.begin(), closing.end());
    return image;
}

PedalSysexFormat::Bytes PedalSysexFormat::makeStandInPayload (int blocks)
{
    // A fixed xorshift sequence: every byte value occurs, high bits included, so the packing is exercised.
    Bytes payload ((std::size_t) blocks * payloadBytesPerBlock);
    // The seed must not be zero, because xorshift never leaves an all-zero state.
    std::uint32_t state = 0x5EED1234u;

    for (auto& byte : payload)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = (std::uint8_t) (state >> 24);
    }

    return payload;
}

// On false, id may already hold the leading bytes that did parse.
bool PedalSysexFormat::parseManufacturerId (const std::string& text, ManufacturerId& id)
{
    std::istringstream in (text);
    std::size_t count = 0;
    std::string token;

    while (in >> token)
    {
        const bool isHexByte = ! token.empty() && token.size() <= 2
                               && token.find_first_not_of ("0123456789abcdefABCDEF") == std::string::npos;

        // A fourth token stops here, before it could be written past the end of id.
        if (! isHexByte || count == id.size())
            return false;

        // The digit test above keeps stoul from throwing, and two digits cannot exceed 0xFF.
        const auto value = std::stoul (token, nullptr, 16);

        if (value > 0x7F)
            return false;

        id[count++] = (std::uint8_t) value;
    }

    return count == id.size();
}

// The pointer must have 590 readable bytes behind it; no length is passed to check that.
bool PedalSysexFormat::decodeBlock (const std::uint8_t* packed590, DataBlock& block)
{
    Bytes plain;

    if (! unpack7 (packed590, packedBytesPerBlock, plain) || plain.size() != plainBytesPerBlock)
        return false;

    block.number = (plain[0] << 8) | plain[1];
    block.count = (plain[2] << 8) | plain[3];
    block.payload.assign (plain.begin() + 4, plain.end());
    return true;
}
