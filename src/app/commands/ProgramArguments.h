#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The program's arguments, whole on every platform: on Windows read from the UTF-16 command
    line (mingw's ANSI argv turns "ö" into "?"), elsewhere argv as UTF-8; also kept as UTF-8
    for the toolkit's own main().
    Main thread, before the toolkit starts.
*/
class ProgramArguments final
{
public:
    /** On Windows from the process's UTF-16 command line (argv is not read); elsewhere from argv. */
    ProgramArguments (int argc, char* argv[]);

    /** From the arguments themselves, the program's name first. */
    explicit ProgramArguments (const juce::StringArray& withProgramName);

    /** Splits a Windows command line as the system does (CommandLineToArgvW); Windows only. */
    static juce::StringArray splitWindowsCommandLine (const wchar_t* commandLine);

    /** Everything after the program's name. */
    juce::StringArray withoutProgramName() const;

    /** The program's name and the arguments as UTF-8, for the toolkit's main (argc, argv); valid while this lives. */
    int utf8Count() const noexcept { return (int) utf8.size() - 1; }
    const char** utf8Values() noexcept { return utf8.data(); }

private:
    void keepUtf8();

    juce::StringArray arguments;
    std::vector<const char*> utf8; // points into arguments' own UTF-8 text

    JUCE_DECLARE_NON_COPYABLE (ProgramArguments)
};
