/*
 * Judges a firmware upload one message at a time and keeps the result under a lock. receive()
 * handles plugging, counting and timing, then asks take() for a fault text. take() checks framing,
 * pacing and header in that order, moves the state from waiting through receiving to accepted, and
 * hands data blocks to takeData(). An empty text means the message was taken; any other text ends
 * the transfer as rejected. The plug, the opening delay and the other programs are settings that
 * reset() leaves as they are.
 */
#include "SimulatedPedal.h"

namespace
{
using Format = PedalSysexFormat;

juce::String hexByte (juce::uint8 byte)
{
    return "0x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
}

juce::String hexId (const juce::uint8* id)
{
    return juce::String::toHexString (id, (int) Format::manufacturerIdBytes).toUpperCase();
}

double millisecondsBetween (SimulatedPedal::Clock::time_point earlier, SimulatedPedal::Clock::time_point later)
{
    return std::chrono::duration<double, std::milli> (later - earlier).count();
}

bool isOpening (const juce::uint8* bytes, std::size_t numBytes)
{
    // The length is tested first, so that a short message is never read past its end.
    return numBytes > Format::headerBytes
           && bytes[0] == Format::sysexStart
           && bytes[4] == Format::headerFirst && bytes[5] == Format::headerSecond
           && bytes[6] == Format::commandOpen && bytes[7] == Format::subCodeOpen;
}
} // namespace

juce::String SimulatedPedal::Verdict::describe() const
{
    const auto taken = juce::String (blocks) + " blocks, " + juce::String ((juce::int64) payloadBytes)
                       + " payload bytes in " + juce::String (milliseconds / 1000.0, 1) + " s";

    switch (state)
    {
        case State::waiting:
            return "waiting for an opening message";
        case State::receiving:
            return "incomplete: " + taken + ", no closing message yet";
        case State::accepted:
            return "accepted: " + taken;
        case State::rejected:
            return "rejected at message " + juce::String (faultMessage) + ": " + reason;
    }

    return {};
}

void SimulatedPedal::receive (const juce::uint8* bytes, std::size_t numBytes, Clock::time_point arrival)
{
    const juce::ScopedLock scopedLock (lock);

    if (! plugged)
        return;

    // The plug was tested above, so the message that brings the count to 0 is still judged: after
    // unplugAfter (3) the third is taken and the fourth dropped. Messages ignored after a
    // rejection count too.
    if (messagesUntilUnplugged > 0 && --messagesUntilUnplugged == 0)
        plugged = false;

    // A rejection stays until reset(); even a new opening message does not clear it, so the first
    // fault remains readable.
    if (verdict.state == Verdict::State::rejected)
        return;

    // After an accepted image an opening message starts a new transfer. The fresh verdict also
    // sets the message count to 0, which spares the opening the gap check.
    if (verdict.state == Verdict::State::accepted && isOpening (bytes, numBytes))
        verdict = Verdict {};

    // Counted before the check, because take() knows the first message by a count of 1 and
    // faultMessage counts from 1.
    ++verdict.messages;
    const auto fault = take (bytes, numBytes, arrival);

    if (fault.isNotEmpty())
    {
        verdict.state = Verdict::State::rejected;
        verdict.faultMessage = verdict.messages;
        verdict.reason = fault;
        return;
    }

    // take() has set openingTime by now, so the opening message itself gives 0 ms. A rejected
    // message leaves the time and length of the last one taken.
    verdict.milliseconds = millisecondsBetween (openingTime, arrival);
    previousTime = arrival;
    previousLength = numBytes;
}

// Runs with the lock held by receive(). Each check relies on those before it, so their order also
// decides which fault is named.
juce::String SimulatedPedal::take (const juce::uint8* bytes, std::size_t numBytes, Clock::time_point arrival)
{
    if (verdict.state == Verdict::State::accepted)
        return "a message after the closing message";

    if (numBytes == 0 || bytes[0] != Format::sysexStart)
        return "the message does not start with 0xF0";

    if (numBytes < 2 || bytes[numBytes - 1] != Format::sysexEnd)
        return "the message does not end with 0xF7";

    for (std::size_t i = 1; i + 1 < numBytes; ++i)
        if (bytes[i] >= 0x80)
            return "byte " + juce::String ((juce::int64) i) + " of the message is " + hexByte (bytes[i]) + ", not a 7-bit data byte";

    if (verdict.messages > 1)
    {
        const auto gap = millisecondsBetween (previousTime, arrival);
        // The gap depends on the previous message's length: after 599 bytes it is 599 / 3 + 10 =
        // 209 ms, and with the tolerance 208 ms still passes.
        const auto required = minimumGapMs (previousLength);

        if (gap < required - senderTickToleranceMs)
            return "sent too early: " + juce::String (gap, 1) + " ms after the previous "
                   + juce::String ((juce::int64) previousLength) + "-byte message, which needs "
                   + juce::String (required, 0) + " ms";
    }

    if (numBytes <= Format::headerBytes)
        return "the message is too short for a header (" + juce::String ((juce::int64) numBytes) + " bytes)";

    const auto* id = bytes + 1;

    if (bytes[4] != Format::headerFirst || bytes[5] != Format::headerSecond)
        return "wrong header: " + hexByte (bytes[4]) + " " + hexByte (bytes[5]) + " after the manufacturer id, where 0x00 0x6A belongs";

    const auto command = bytes[6];
    const auto subCode = bytes[7];

    if (verdict.state == Verdict::State::waiting)
    {
        if (command != Format::commandOpen || subCode != Format::subCodeOpen)
            return "the first message is not the opening message (command " + hexByte (command) + " " + hexByte (subCode) + ")";

        if (numBytes != Format::controlMessageBytes)
            return "the opening message has " + juce::String ((juce::int64) numBytes) + " bytes, not 9";

        // Any manufacturer id is accepted here; the rest of the transfer must then repeat it.
        std::copy (id, id + Format::manufacturerIdBytes, manufacturerId.begin());
        verdict.state = Verdict::State::receiving;
        openingTime = arrival;
        blockCount = 0;
        return {};
    }

    if (! std::equal (manufacturerId.begin(), manufacturerId.end(), id))
        return "manufacturer id " + hexId (id) + " differs from the opening message's " + hexId (manufacturerId.data());

    if (command == Format::commandOpen && subCode == Format::subCodeOpen)
        return "a second opening message";

    if (command == Format::commandData && subCode == Format::subCodeData)
    {
        if (numBytes != Format::dataMessageBytes)
            return "a data message of " + juce::String ((juce::int64) numBytes) + " bytes, not 599";

        return takeData (bytes + Format::headerBytes);
    }

    if (command == Format::commandData && subCode == Format::subCodeClose)
    {
        if (numBytes != Format::controlMessageBytes)
            return "the closing message has " + juce::String ((juce::int64) numBytes) + " bytes, not 9";

        // Needs its own test: before the first block blockCount is still 0, so the comparison
        // below would let an empty image through.
        if (verdict.blocks == 0)
            return "the closing message came before any data block";

        // Blocks are numbered from 0, so the number taken is also the number of the next one due:
        // after blocks 0 to 4, block 5 is missing.
        if (verdict.blocks < blockCount)
            return "the closing message came after " + juce::String (verdict.blocks) + " of " + juce::String (blockCount)
                   + " blocks: block " + juce::String (verdict.blocks) + " is missing";

        verdict.state = Verdict::State::accepted;
        return {};
    }

    return "unknown command " + hexByte (command) + " " + hexByte (subCode);
}

juce::String SimulatedPedal::takeData (const juce::uint8* packed)
{
    Format::DataBlock block;

    if (! Format::decodeBlock (packed, block))
        return "the data block's packed bytes do not unpack";

    // The first block taken sets the count for the whole transfer, and later blocks must agree
    // with it.
    if (verdict.blocks == 0)
    {
        if (block.count == 0)
            return "the block count is 0";

        blockCount = block.count;
    }
    else if (block.count != blockCount)
    {
        return "block " + juce::String (block.number) + " gives the block count as " + juce::String (block.count)
               + ", earlier blocks as " + juce::String (blockCount);
    }

    // Tested before the block's number, so that a surplus block gets this reason whatever number
    // it carries.
    if (verdict.blocks == blockCount)
        return "block " + juce::String (block.number) + " came after all " + juce::String (blockCount)
               + " blocks, where the closing message belongs";

    if (block.number >= blockCount)
        return "block " + juce::String (block.number) + " lies beyond the block count " + juce::String (blockCount);

    // Blocks must come strictly in order: a repeated block 3 is refused when block 4 is due, just
    // as a skipped one is.
    if (block.number != verdict.blocks)
        return "block " + juce::String (block.number) + " arrived where block " + juce::String (verdict.blocks) + " was expected";

    ++verdict.blocks;
    verdict.payloadBytes += Format::payloadBytesPerBlock;
    return {};
}

SimulatedPedal::Verdict SimulatedPedal::getVerdict() const
{
    // The verdict is copied under the lock, so the caller gets a consistent snapshot while
    // messages still arrive.
    const juce::ScopedLock scopedLock (lock);
    return verdict;
}

void SimulatedPedal::reset()
{
    const juce::ScopedLock scopedLock (lock);
    verdict = Verdict {};
    blockCount = 0;
    previousLength = 0;
}

double SimulatedPedal::minimumGapMs (std::size_t length) noexcept
{
    // Whole milliseconds, as the sender counts them: a third of the length rounded down.
    const auto ms = length / 3 + 10;
    return (double) ms;
}

void SimulatedPedal::unplug()
{
    const juce::ScopedLock scopedLock (lock);
    plugged = false;
    // A pending countdown is dropped, so that it cannot unplug the pedal again after plugIn().
    messagesUntilUnplugged = 0;
}

// The verdict is kept, so a transfer cut off by unplugging goes on from the block it had reached.
void SimulatedPedal::plugIn()
{
    const juce::ScopedLock scopedLock (lock);
    plugged = true;
}

bool SimulatedPedal::isPlugged() const
{
    const juce::ScopedLock scopedLock (lock);
    return plugged;
}

void SimulatedPedal::unplugAfter (int messages)
{
    const juce::ScopedLock scopedLock (lock);
    messagesUntilUnplugged = juce::jmax (0, messages);
}

void SimulatedPedal::opensOnlyAfter (int milliseconds)
{
    const juce::ScopedLock scopedLock (lock);
    // 0 means "at once", so a moment that falls on 0 when the counter wraps is moved to 1.
    opensFromMs = milliseconds > 0 ? juce::jmax ((juce::uint32) 1, juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds) : 0;
}

bool SimulatedPedal::canBeOpened() const
{
    const juce::ScopedLock scopedLock (lock);
    // The signed difference stays right across the counter's wrap: from 0xFFFFFFF0 to 0x10 it is
    // 32, so the pedal opens.
    return plugged && (opensFromMs == 0 || (int) (juce::Time::getMillisecondCounter() - opensFromMs) >= 0);
}

void SimulatedPedal::connectOtherPrograms (const juce::StringArray& programNames)
{
    const juce::ScopedLock scopedLock (lock);
    otherPrograms = programNames;
}

juce::StringArray SimulatedPedal::getOtherPrograms() const
{
    const juce::ScopedLock scopedLock (lock);
    return otherPrograms;
}
