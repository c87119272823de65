#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    Walks an image as an upload sends it: System Exclusive messages back to back, nothing
    around them. Reads no byte outside the range; lists every message or names the first
    problem with its message number (from 1) and byte offset.
*/
class SysexImageWalk final
{
public:
    enum class Problem
    {
        none,
        noBytes,             // a null pointer or a size of 0; message 1, offset 0
        strayByte,           // a byte other than 0xF0 where a message should begin; its offset
        unterminatedMessage  // a message with no 0xF7 before the end; the offset of its 0xF0
    };

    struct Message
    {
        size_t offset;
        size_t length; // 0xF0 and 0xF7 included
    };

    SysexImageWalk (const juce::uint8* bytes, size_t numBytes);

    /** True when the bytes are a non-empty run of whole messages and nothing else. */
    bool isWhole() const noexcept { return problem == Problem::none; }

    /** The messages found, in order; up to the problem when there is one. */
    const std::vector<Message>& getMessages() const noexcept { return messages; }

    Problem getProblem() const noexcept { return problem; }
    int getProblemMessage() const noexcept { return problemMessage; }
    size_t getProblemOffset() const noexcept { return problemOffset; }

    /** The problem in words, e.g. "message 3 at byte 1827: expected 0xF0, found 0x00"; empty when whole. */
    juce::String describeProblem() const;

    static constexpr juce::uint8 messageStart = 0xF0;
    static constexpr juce::uint8 messageEnd = 0xF7;

private:
    void fail (Problem p, size_t offset, juce::uint8 byteFound = 0);

    std::vector<Message> messages;
    Problem problem = Problem::none;
    int problemMessage = 0;
    size_t problemOffset = 0;
    juce::uint8 problemByte = 0; // the stray byte, kept so the walk need not outlive the image
};
