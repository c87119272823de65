#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    The program's command line. With no arguments, or with only the window's options, the
    program is the updater window; the command forms run without a window, without a
    display and without the single-instance lock. Every option that takes a value also
    takes it as --option=value:

        firmflow [--simulate] [--firmware FILE.syx]       the window
        firmflow ports [--simulate]
        firmflow upload --port ID|NAME [--firmware FILE.syx] [--simulate]
        firmflow verify FILE.syx [--sha256 HEX]
        firmflow export FILE.syx|-
        firmflow --help | --version

    Runs on the main thread before anything of the toolkit has started.
*/
class CommandLine final
{
public:
    static constexpr int exitOk = 0;
    static constexpr int exitFailed = 1;
    static constexpr int exitUsage = 2;
    static constexpr int exitSignalBase = 128; // + the signal's number, as shells report a program a signal ended
    static constexpr int exitInterrupted = 130; // 128 + SIGINT, as shells report Ctrl-C

    /**
        Runs the command form that the arguments (without the program's name) ask for and
        returns its exit status; returns nothing when they ask for the window.
    */
    static std::optional<int> run (const juce::StringArray& arguments);

    /** The product's name and version, as --version prints them. */
    static juce::String versionText();

private:
    CommandLine() = delete;
};
