// The walk an upload makes over an image before it sends a byte, on arbitrary bytes: it
// must read nothing outside them and describe them exactly, since the upload sends the
// messages it lists and relies on them filling the image.

#include "firmware/SysexImageWalk.h"

#include <algorithm>
#include <cstdlib>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace

// libFuzzer's entry point, called once per input.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    // An exact copy, so that any read past the end lands on the sanitizer's red zone.
    auto* bytes = size == 0 ? nullptr : new juce::uint8[size];
    std::copy (data, data + size, bytes);

    const SysexImageWalk walk (bytes, size);
    using Problem = SysexImageWalk::Problem;

    // The messages found lie back to back from the first byte, each one 0xF0, no 0xF7,
    // then the 0xF7 that ends it.
    size_t end = 0;

    for (const auto& message : walk.getMessages())
    {
        check (message.offset == end && message.length >= 2 && message.offset + message.length <= size);
        check (bytes[message.offset] == SysexImageWalk::messageStart);
        check (bytes[message.offset + message.length - 1] == SysexImageWalk::messageEnd);
        check (std::find (bytes + message.offset, bytes + message.offset + message.length - 1, SysexImageWalk::messageEnd)
               == bytes + message.offset + message.length - 1);
        end = message.offset + message.length;
    }

    check (walk.describeProblem().isEmpty() == walk.isWhole());

    switch (walk.getProblem())
    {
        case Problem::none:
            check (size > 0 && end == size);
            break;
        case Problem::noBytes:
            check (size == 0 && walk.getMessages().empty());
            break;
        case Problem::strayByte:
            check (walk.getProblemOffset() == end && end < size && bytes[end] != SysexImageWalk::messageStart);
            break;
        case Problem::unterminatedMessage:
            check (walk.getProblemOffset() == end && end < size && bytes[end] == SysexImageWalk::messageStart);
            check (std::find (bytes + end, bytes + size, SysexImageWalk::messageEnd) == bytes + size);
            break;
    }

    if (! walk.isWhole())
        check (walk.getProblemMessage() == (int) walk.getMessages().size() + 1);

    delete[] bytes;
    return 0;
}
