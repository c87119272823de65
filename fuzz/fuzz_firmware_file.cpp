// The file image record on arbitrary file contents: it must hold exactly the file's bytes,
// named after the file, and tell the user nothing; and the walk the upload makes over
// what it read must stay inside them.

#include "firmware/FirmwareFormFileClass.h"
#include "firmware/FirmwareNotice.h"
#include "firmware/SysexImageWalk.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

/** One file per fuzzing process, in memory where there is a RAM disk. */
juce::File imageFile()
{
    const juce::File shm ("/dev/shm");
    const auto folder = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return folder.getChildFile ("firmflow-fuzz-" + juce::String (::getpid()) + ".syx");
}
} // namespace

// libFuzzer's entry point, called once per input.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    static const auto file = imageFile();
    // The toolkit deletes a file that is to hold no bytes rather than writing it empty.
    check (size == 0 ? file.create().wasOk() : file.replaceWithData (data, size));

    int notices = 0;
    FirmwareNotice::connect ([&notices] (const juce::String&, const juce::String&)
                             { ++notices; });
    {
        const FirmwareFormFileClass record (file.getFullPathName());

        check (notices == 0);
        check (record.getSize() == (juce::int64) size);
        check (record.getProduct() == file.getFileNameWithoutExtension());
        check (record.getVersion().isEmpty() && record.getRevision() == 0);
        check (size == 0 || (record.getCodePtr() != nullptr && std::memcmp (record.getCodePtr(), data, size) == 0));

        const SysexImageWalk walk (record.getCodePtr(), (size_t) record.getSize());
        check (walk.isWhole() || ! walk.describeProblem().isEmpty());
    }
    FirmwareNotice::connect (nullptr);

    file.deleteFile();
    return 0;
}
