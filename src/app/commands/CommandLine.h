#pragma once

#include "ConsoleStreams.h"
#include "app/window/WindowOptions.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

/**
    The program's command line: the window, or one of the command forms (ports, upload,
    verify, export), which run without a window or display. The forms and their options are
    one table (forms()), read by the parser and by --help: a new option is a new row there.
    Main thread, before anything of the toolkit has started.
*/
class CommandLine final
{
public:
    static constexpr int exitOk = 0;
    static constexpr int exitFailed = 1;
    static constexpr int exitUsage = 2;
    static constexpr int exitSignalBase = 128; // + the signal's number, as shells report a program a signal ended
    static constexpr int exitInterrupted = 130; // 128 + SIGINT, as shells report Ctrl-C

    /** One option of a form. */
    struct Option
    {
        const char* name;
        const char* parameter; // the value's name in the usage, as "FILE.syx"; null for an option without a value
        const char* required; // for an option that must be given, where its value comes from (said when it is missing); null when it may be left out
        bool repeatable = false; // may be given more than once, each time with its own value
        const char* instead = nullptr; // a flag that may stand instead of a required option, never beside it

        int parameterCount() const noexcept { return parameter == nullptr ? 0 : 1; }
    };

    /** One form of the command line: the window (no name) or a command. */
    struct Form
    {
        const char* name; // empty for the window
        const char* file; // the file argument's name in the usage, as "FILE.syx"; null for none
        std::vector<Option> options; // in the usage's order
        const char* description; // --help's lines under the usage, without their indent
    };

    /** The window and every command, in --help's order. */
    static const std::vector<Form>& forms();

    /** What the arguments ask for. */
    struct Parsed
    {
        juce::String command; // empty for the window; "--help" or "--version" for those
        juce::StringArray flags; // the options without a value that were given
        juce::StringPairArray values; // the options with a value, and their (first) values
        std::map<juce::String, juce::StringArray> repeated; // a repeatable option's values, in order
        juce::StringArray files;
        juce::String error; // a usage error, in a few words; empty when there is none

        bool isWindow() const { return command.isEmpty() && error.isEmpty(); }
        /** Every value given for the option, in order: none, one, or more for a repeatable one. */
        juce::StringArray valuesOf (const juce::String& name) const;
        WindowOptions windowOptions() const;
    };

    /** Reads the arguments (without the program's name). */
    static Parsed parse (const juce::StringArray& arguments);

    /**
        Reads the window's command line as the toolkit hands it over: the arguments joined
        with spaces, those with a space in them quoted.
    */
    static Parsed parseJoined (const juce::String& commandLine);

    /**
        Runs the command form that the arguments (without the program's name) ask for and
        returns its exit status; returns nothing when they ask for the window.
    */
    static std::optional<int> run (const juce::StringArray& arguments, const ConsoleStreams& console);
    static std::optional<int> run (const Parsed& parsed, const ConsoleStreams& console);

    /**
        Where the window cannot open, the whole update without it instead, to the simulated
        pedal with the window's image: says so first, in two lines, as `caller` (the script
        that asked for it), then runs `firmflow upload` and returns its exit status.
    */
    static int runHeadlessInstead (const WindowOptions& window, const juce::String& caller, const ConsoleStreams& console);

    /** The environment variable that asks the window form for runHeadlessInstead() where there is no display; its value names the caller. */
    static constexpr const char* headlessFallbackVariable = "FIRMFLOW_NO_DISPLAY_RUNS_HEADLESS";

    /** The text --help shows. */
    static juce::String helpText();

    /** The product's name and version, as --version prints them. */
    static juce::String versionText();

private:
    /** Runs the parsed command form (a valid one, not the window's). */
    static int runCommand (const Parsed& parsed, const ConsoleStreams& console);

    /** `upload`: one pedal's own upload, or with several ports, --all or --log, the bench's. */
    static int runUpload (const Parsed& parsed, const ConsoleStreams& console);

    /** `firmflow station`: its --count checked, then the station. */
    static int runStation (const Parsed& parsed, const ConsoleStreams& console);

    CommandLine() = delete;
};
