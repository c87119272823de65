/*
 * Splits an image into messages in one pass from the front, all in the constructor; each message
 * runs from a 0xF0 to the next 0xF7. The walk stops at the first problem and keeps the messages
 * before it, so their count plus one is the number of the message at fault.
 */
#include "SysexImageWalk.h"

SysexImageWalk::SysexImageWalk (const juce::uint8* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0)
    {
        fail (Problem::noBytes, 0);
        return;
    }

    size_t pos = 0;

    while (pos < numBytes)
    {
        if (bytes[pos] != messageStart)
        {
            fail (Problem::strayByte, pos, bytes[pos]);
            return;
        }

        auto end = pos + 1;

        // Only 0xF7 ends this scan; another 0xF0 inside a message passes as content.
        while (end < numBytes && bytes[end] != messageEnd)
            ++end;

        if (end == numBytes)
        {
            fail (Problem::unterminatedMessage, pos);
            return;
        }

        messages.push_back ({ pos, end - pos + 1 });
        // For F0 01 F7 at offset 0 the length is 3 and the walk goes on at 3.
        pos = end + 1;
    }
}

void SysexImageWalk::fail (Problem p, size_t offset, juce::uint8 byteFound)
{
    problem = p;
    problemByte = byteFound;
    problemMessage = (int) messages.size() + 1;
    problemOffset = offset;
}

juce::String SysexImageWalk::describeProblem() const
{
    const auto where = "message " + juce::String (problemMessage) + " at byte " + juce::String ((juce::int64) problemOffset) + ": ";

    switch (problem)
    {
        case Problem::none:
            return {};
        case Problem::noBytes:
            return "the image has no bytes";
        case Problem::strayByte:
            return where + "expected 0xF0, found 0x" + juce::String::toHexString (problemByte).toUpperCase().paddedLeft ('0', 2);
        case Problem::unterminatedMessage:
            return where + "no 0xF7 before the end of the image";
    }

    return {};
}
