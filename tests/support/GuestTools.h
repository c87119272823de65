#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/**
    What the tests that run a qemu guest share: where the guest's tools are (../shared beside
    the checkout, or FIRMFLOW_GUEST_TOOLS), what a test needs of them, and running one of them
    to its end with its output.
*/
namespace GuestTools
{
inline juce::File folder()
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("FIRMFLOW_GUEST_TOOLS", {});

    if (chosen.isNotEmpty())
        return juce::File (chosen);

    return juce::File (FIRMFLOW_SOURCE_DIR).getSiblingFile ("shared").getChildFile ("tools").getChildFile ("alsa-vm");
}

/** One line naming the first of the tools' files that is not there, or empty when all are: a
    clone without the guest's tools beside it fails there, not in an assertion deep inside. */
inline juce::String missing (const juce::StringArray& names)
{
    const auto tools = folder();

    if (! tools.isDirectory())
        return "needs the qemu guest tools at " + tools.getFullPathName() + " (../shared/tools/alsa-vm beside the checkout, or FIRMFLOW_GUEST_TOOLS)";

    for (const auto& name : names)
        if (! tools.getChildFile (name).existsAsFile())
            return "needs " + tools.getChildFile (name).getFullPathName() + " of the qemu guest tools";

    return {};
}

/** The tools folder may be shared read-only, and root passes the scripts' own writability test. */
inline void useCacheInHome()
{
    ::setenv ("ALSA_VM_CACHE", (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + "/.cache/alsa-vm").toRawUTF8(), 0);
}

struct Run
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a command to its end (killed after the time-out, exit code -1), with its output and error output. */
inline Run run (const juce::StringArray& arguments, int timeoutMs)
{
    juce::ChildProcess process;

    if (! process.start (arguments))
        return { -1, "could not start " + arguments[0] };

    Run result;
    result.output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return { -1, result.output + "\n(timed out)" };
    }

    result.exitCode = (int) process.getExitCode();
    return result;
}
} // namespace GuestTools
