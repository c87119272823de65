#pragma once

#include "app/commands/CommandLine.h"

#include <sstream>

/** What a command left on its streams, run in this process. */
struct CommandRun
{
    int exitCode = -1; // -1 when the arguments ask for the window
    juce::String output, errors;
    std::string rawOutput; // byte for byte, for a binary output
};

/**
    Runs the command line's parser and the command it asks for in this process, as the
    program does, with string streams for its output and error output.
*/
inline CommandRun runCommand (const juce::StringArray& arguments, bool outputIsTerminal = false)
{
    std::ostringstream out, err;
    const auto status = CommandLine::run (arguments, { out, err, outputIsTerminal });

    // A binary output (an exported image) is no text: it is kept in rawOutput alone, as the
    // toolkit rightly refuses to read it as UTF-8.
    const auto text = [] (const std::string& bytes)
    {
        return juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size())
                   ? juce::String::fromUTF8 (bytes.data(), (int) bytes.size())
                   : juce::String();
    };

    return { status.value_or (-1), text (out.str()), text (err.str()), out.str() };
}

/** Runs the command with this folder as the working directory, for relative paths; the test's own is restored after. */
inline CommandRun runCommandIn (const juce::File& folder, const juce::StringArray& arguments, bool outputIsTerminal = false)
{
    const auto before = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    auto run = runCommand (arguments, outputIsTerminal);
    before.setAsCurrentWorkingDirectory();
    return run;
}
