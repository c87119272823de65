#include "firmware/PedalSysexFormat.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// The build-time packer applies the program's image check to whatever it is given, so that the
// program can never carry an image its own `verify` and `upload` would refuse: a maker's image
// that fails stops the build with the problem list, and nothing is written.

namespace
{
struct PackerRun
{
    int exitCode = -1;
    juce::String output; // what it printed, output and error output together
};

PackerRun pack (const juce::StringArray& arguments)
{
    juce::StringArray command { FIRMFLOW_PACKER };
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    PackerRun run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

juce::File writeImage (const juce::File& folder, const juce::String& name, const PedalSysexFormat::Bytes& bytes)
{
    auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

PedalSysexFormat::Bytes standInImage (int blocks)
{
    return PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (blocks), PedalSysexFormat::placeholderManufacturerId);
}
} // namespace

TEST (FirmwarePacker, AMakersImageIsBuiltInOnlyWhenItPassesTheCheck)
{
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto whole = standInImage (3);
    auto cut = whole;
    cut.resize (whole.size() - 1); // the closing message loses its 0xF7
    auto misnumbered = whole;
    misnumbered.erase (misnumbered.begin() + 9, misnumbered.begin() + 9 + 599); // data block 0 gone

    struct Case
    {
        const char* name;
        PedalSysexFormat::Bytes image;
        bool accepted;
        const char* problem; // a piece of the problem list, for a refused image
    };

    const Case cases[] = {
        { "whole.syx", whole, true, "" },
        { "cut.syx", cut, false, "no 0xF7 before the end of the image" },
        { "misnumbered.syx", misnumbered, false, "data block 1 where block 0 belongs" },
        { "noise.syx", { 'n', 'o', 'i', 's', 'e' }, false, "expected 0xF0, found 0x6E" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = writeImage (folder, c.name, c.image);
        const auto syxOut = folder.getChildFile ("out.syx");
        const auto cppOut = folder.getChildFile ("out.cpp");
        syxOut.deleteFile();
        cppOut.deleteFile();

        const auto run = pack ({ "--image", image.getFullPathName(), "--syx-out", syxOut.getFullPathName(), "--cpp-out", cppOut.getFullPathName() });

        if (c.accepted)
        {
            EXPECT_EQ (run.exitCode, 0) << run.output;
            juce::MemoryBlock written;
            ASSERT_TRUE (syxOut.loadFileAsData (written));
            EXPECT_EQ (written, juce::MemoryBlock (c.image.data(), c.image.size()));
            EXPECT_TRUE (cppOut.existsAsFile());
        }
        else
        {
            EXPECT_EQ (run.exitCode, 1);
            EXPECT_TRUE (run.output.contains (image.getFullPathName() + ": not fit to send")) << run.output;
            EXPECT_TRUE (run.output.contains (c.problem)) << run.output;
            EXPECT_FALSE (syxOut.exists());
            EXPECT_FALSE (cppOut.exists());
        }
    }
}
