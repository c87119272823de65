#include "CommandLine.h"

#include "ExportCommand.h"
#include "PortsCommand.h"
#include "ProductInfo.h"
#include "UploadCommand.h"
#include "VerifyCommand.h"
#include "app/MessageBoxSeam.h"
#include "firmware/ImageFingerprint.h"

#include <iostream>

namespace
{
// Follows the product's name and version.
const char* const helpTextAfterVersion = R"(: the firmware updater for the Sofrex Vibrato pedal.

usage:
  firmflow [--simulate] [--firmware FILE.syx]
      the updater window; --simulate also offers the "Simulated pedal" port,
      --firmware sends the image in FILE.syx instead of the built-in one
  firmflow ports [--simulate]
      the MIDI output ports, one a line: the id, a tab, the name, and where it
      differs from the name a tab and the device identifier (to script against)
  firmflow upload --port ID|NAME [--firmware FILE.syx] [--simulate]
      a whole update without a window, to the port with that id, name or
      identifier; a name may be typed in any case, or a part of it that only
      one port's name holds (--simulate: to "Simulated pedal", which checks
      what it receives)
  firmflow verify FILE.syx [--sha256 HEX]
      checks an image file: whether it is fit to send, or what is wrong where,
      and its SHA-256; with --sha256, also whether that is the one published
  firmflow export FILE.syx|-
      writes the built-in image to FILE.syx, or with - to the standard output
  firmflow --help | --version

Every option that takes a value also takes it as --option=value.

exit status: 0 done; 1 failed (nothing is sent of an image that fails the check,
nor to a port that does not open or that another Firmflow is updating; a pedal
disconnected during the update must be updated again; verify: also a SHA-256 that
differs; ports: no MIDI system and nothing to list); 2 a usage error, a port that is
not listed or a --port that matches several; 130, 143, 129 the upload was stopped
with Ctrl-C, SIGTERM, SIGHUP (the pedal must then be updated again).
)";

/** The options of one form and whether it takes a file argument. */
struct Form
{
    juce::StringArray flags; // options without a value
    juce::StringArray valueOptions; // options followed by a value
    bool takesFile = false;
};

struct Parsed
{
    juce::String command;
    juce::StringArray flags;
    juce::StringPairArray values;
    juce::StringArray files;
    juce::String error; // a usage error, in a few words
};

Form formOf (const juce::String& command)
{
    if (command.isEmpty())
        return { { "--simulate" }, { "--firmware" }, false };
    if (command == "ports")
        return { { "--simulate" }, {}, false };
    if (command == "upload")
        return { { "--simulate" }, { "--port", "--firmware" }, false };
    if (command == "verify")
        return { {}, { "--sha256" }, true };

    return { {}, {}, true }; // export
}

Parsed parse (const juce::StringArray& arguments)
{
    static const juce::StringArray commands { "ports", "upload", "verify", "export" };
    Parsed parsed;
    int i = 0;

    if (! arguments.isEmpty() && ! arguments[0].startsWith ("-"))
    {
        parsed.command = arguments[i++];

        if (! commands.contains (parsed.command))
        {
            parsed.error = "unknown command \"" + parsed.command + "\"";
            return parsed;
        }
    }

    const auto form = formOf (parsed.command);
    const auto where = parsed.command.isEmpty() ? juce::String ("the window") : "firmflow " + parsed.command;
    auto onlyFiles = false;

    for (; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // --option=value is the same as --option value.
        const auto joined = ! onlyFiles && argument.startsWith ("--") && argument.containsChar ('=');
        const auto option = joined ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;

        if (! onlyFiles && argument == "--")
        {
            onlyFiles = true;
        }
        else if (! onlyFiles && form.flags.contains (option))
        {
            if (joined)
                parsed.error = option + " takes no value";
            else if (parsed.flags.contains (option))
                parsed.error = option + " is given twice";

            parsed.flags.add (option);
        }
        else if (! onlyFiles && form.valueOptions.contains (option))
        {
            const auto value = joined ? argument.fromFirstOccurrenceOf ("=", false, false) : arguments[i + 1];

            if ((! joined && i + 1 >= arguments.size()) || value.isEmpty() || (! joined && value.startsWith ("--")))
                parsed.error = option + " needs a value";
            else if (parsed.values.containsKey (option))
                parsed.error = option + " is given twice";
            else
                parsed.values.set (option, value);

            if (! joined)
                ++i;
        }
        else if (! onlyFiles && argument.startsWith ("-") && argument != "-")
        {
            parsed.error = "unknown option " + option + " for " + where;
        }
        else if (form.takesFile)
        {
            parsed.files.add (argument);
        }
        else
        {
            parsed.error = "unexpected argument \"" + argument + "\" for " + where;
        }

        if (parsed.error.isNotEmpty())
            return parsed;
    }

    if (parsed.command == "upload" && ! parsed.values.containsKey ("--port"))
        parsed.error = "firmflow upload needs --port ID|NAME, one of those firmflow ports lists";
    else if (parsed.values.containsKey ("--sha256") && ImageFingerprint::normalise (parsed.values["--sha256"]).isEmpty())
        parsed.error = "--sha256 needs the image's SHA-256, 64 hex digits";
    else if (form.takesFile && parsed.files.size() != 1)
        parsed.error = "firmflow " + parsed.command + " takes one file" + (parsed.files.isEmpty() ? "" : ", not " + juce::String (parsed.files.size()));

    return parsed;
}
} // namespace

juce::String CommandLine::versionText()
{
    return juce::String (ProductInfo::name) + " " + ProductInfo::version;
}

std::optional<int> CommandLine::run (const juce::StringArray& arguments)
{
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << versionText() << helpTextAfterVersion << std::flush;
        return exitOk;
    }

    if (arguments.contains ("--version"))
    {
        std::cout << versionText() << std::endl;
        return exitOk;
    }

    const auto parsed = parse (arguments);

    if (parsed.error.isNotEmpty())
    {
        std::cerr << "firmflow: " << parsed.error << " (firmflow --help shows the usage)" << std::endl;
        return exitUsage;
    }

    if (parsed.command.isEmpty())
        return std::nullopt;

    // No display to show a box on: whatever would show one says it on the error output.
    MessageBoxSeam::useConsole();

    const auto simulate = parsed.flags.contains ("--simulate");

    if (parsed.command == "ports")
        return PortsCommand (simulate).run();

    if (parsed.command == "upload")
        return UploadCommand (parsed.values["--port"], parsed.values["--firmware"], simulate).run();

    if (parsed.command == "verify")
        return VerifyCommand (parsed.files[0], parsed.values["--sha256"]).run();

    return ExportCommand (parsed.files[0]).run();
}
