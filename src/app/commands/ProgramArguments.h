#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The program's arguments, whole on every platform. On Windows they are read from the
    UTF-16 command line: mingw's argv is in the ANSI code page, which turns a letter it cannot
    show (the "ö" of C:\Users\Jörg, any Japanese folder name) into "?", so such a path would
    not be found. Elsewhere argv is UTF-8.

    Also keeps them as UTF-8 for the toolkit's own main(), which decodes the argv it is given
    as UTF-8 to build the window's command line. Main thread, before the toolkit starts.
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
