/*
 * Turns the program's arguments into a Parsed and runs the command they name. One table of forms
 * serves both the parser and the help text, so an option added there is accepted and shown in the
 * usage at once. Parsing prints nothing: it stops at the first mistake and leaves it in the error,
 * which run() prints before any command starts. Arguments without a command belong to the window,
 * and for those run() gives no status back.
 */
#include "CommandLine.h"

#include "BenchUploadCommand.h"
#include "ExportCommand.h"
#include "PortsCommand.h"
#include "ProductInfo.h"
#include "StationCommand.h"
#include "UploadCommand.h"
#include "VerifyCommand.h"
#include "app/MessageBoxSeam.h"
#include "firmware/ImageFingerprint.h"

namespace
{
// Follows the product's name and version.
const char* const helpAfterVersion = ": the firmware updater for the Sofrex Vibrato pedal.\n"
                                     "\n"
                                     "usage:\n";

// Comes straight after the last form's description; its two leading blanks line it up with the
// usage lines above it. The statuses told here have to keep in step with what the commands return.
const char* const helpFooter = R"(  firmflow --help | --version

Every option that takes a value also takes it as --option=value.

exit status: 0 done; 1 failed (nothing is sent of an image that fails the check,
nor to a port that does not open or that another Firmflow is updating; a pedal
disconnected during the update must be updated again; verify: also a SHA-256 that
differs; ports: no MIDI system and nothing to list); 2 a usage error, a port that is
not listed or a --port that matches several; 130, 143, 129 the upload was stopped
with Ctrl-C, SIGTERM, SIGHUP (the pedal must then be updated again).
)";

// --port may be given again for each pedal of a bench, or --all instead.
const std::vector<CommandLine::Option> uploadOptions {
    { "--port", "ID|NAME", "one of those firmflow ports lists", true, "--all" },
    { "--all", nullptr, nullptr },
    { "--firmware", "FILE.syx", nullptr },
    { "--simulate", nullptr, nullptr },
    { "--log", "FILE.csv", nullptr },
    { "--json", nullptr, nullptr },
};

// The line breaks are the wrapping seen in the help: helpText() indents line by line and does not
// wrap.
const char* const uploadDescription = "a whole update without a window, to the port with that id, name,\n"
                                      "identifier or socket; a name may be typed in any case, or a part of it\n"
                                      "that only one port's name holds (--simulate: to \"Simulated pedal\",\n"
                                      "which checks what it receives). Several --port, or --all (every port\n"
                                      "whose name holds \"Sofrex Vibrato\"), update those pedals at once, each on\n"
                                      "its own, with a summary at the end; --log appends a row a pedal to\n"
                                      "FILE.csv as it ends; --json writes one JSON object a line (start,\n"
                                      "progress, end) instead";

// --port has no text in its third place, so checkComplete() does not ask for it and the usage
// shows it in square brackets. The true lets it be given again.
const std::vector<CommandLine::Option> stationOptions {
    { "--port", "ID|NAME|SOCKET", nullptr, true, nullptr },
    { "--firmware", "FILE.syx", nullptr },
    { "--simulate", nullptr, nullptr },
    { "--log", "FILE.csv", nullptr },
    { "--json", nullptr, nullptr },
    { "--count", "N", nullptr },
};

const char* const stationDescription = "waits for pedals and updates each one as it is plugged in: on every port\n"
                                       "whose name holds \"Sofrex Vibrato\", or on the ports --port names by id,\n"
                                       "name or socket; again when one is plugged in again. Runs until Ctrl-C\n"
                                       "(the running updates end first; a second Ctrl-C stops them) or --count\n"
                                       "updates, then sums up; --log and --json as for upload";

using Form = CommandLine::Form;
using Option = CommandLine::Option;
using Parsed = CommandLine::Parsed;

// The name must match exactly, case included. An empty name finds the window's form. The pointer
// leads into the static table, so it stays valid.
const Form* findForm (const juce::String& name)
{
    for (const auto& form : CommandLine::forms())
        if (name == form.name)
            return &form;

    return nullptr;
}

const Option* findOption (const Form& form, const juce::String& name)
{
    for (const auto& option : form.options)
        if (name == option.name)
            return &option;

    return nullptr;
}

/** The required option that this flag may stand instead of, or null. */
const Option* findOptionInsteadOf (const Form& form, const juce::String& flag)
{
    // For upload and "--all" this finds --port.
    for (const auto& option : form.options)
        if (option.instead != nullptr && flag == option.instead)
            return &option;

    return nullptr;
}

/** "firmflow upload (--port ID|NAME [--port ...] | --all) [--firmware FILE.syx] [--simulate]" */
juce::String usageOf (const Form& form)
{
    juce::String usage ("firmflow");

    // The window's form has an empty name, which leaves "firmflow" by itself.
    if (*form.name != 0)
        usage << " " << form.name;

    if (form.file != nullptr)
        usage << " " << form.file;

    for (const auto& option : form.options)
    {
        const auto text = juce::String (option.name) + (option.parameter != nullptr ? juce::String (" ") + option.parameter : juce::String());
        // For upload's --port: "--port ID|NAME [--port ...]".
        const auto repeated = option.repeatable ? text + " [" + option.name + " ...]" : text;

        // The order of the cases matters: an option with an alternative is shown together with it,
        // a required one bare, the rest in square brackets. An option that is itself the
        // alternative falls through all three, or --all would appear twice.
        if (option.instead != nullptr)
            usage << " (" << repeated << " | " << option.instead << ")";
        else if (option.required != nullptr)
            usage << " " << repeated;
        else if (findOptionInsteadOf (form, option.name) == nullptr)
            usage << " [" << repeated << "]";
    }

    return usage;
}

// The first value stays in values and the whole list goes to repeated, in the order given: --port
// A --port B leaves A in the one and A, B in the other. Code that takes several values has to read
// them with valuesOf().
void takeValue (Parsed& parsed, const juce::String& name, const juce::String& value)
{
    if (! parsed.values.containsKey (name))
        parsed.values.set (name, value);

    parsed.repeated[name].add (value);
}

/** Reads the options and files after the form's name, from index i on. */
void parseOptions (const juce::StringArray& arguments, int i, const Form& form, Parsed& parsed)
{
    // Only for the wording of the errors.
    const auto where = parsed.command.isEmpty() ? juce::String ("the window") : "firmflow " + parsed.command;
    // Set by a bare "--": what follows is taken as a file, even when it starts with a dash.
    auto onlyFiles = false;

    for (; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // --option=value is the same as --option value.
        const auto joined = ! onlyFiles && argument.startsWith ("--") && argument.containsChar ('=');
        // Split at the first "=", so --firmware=a=b.syx gives the value "a=b.syx".
        const auto name = joined ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        const auto* option = onlyFiles ? nullptr : findOption (form, name);

        // Only the first one is a separator; a second "--" is read as a file.
        if (! onlyFiles && argument == "--")
        {
            onlyFiles = true;
        }
        else if (option != nullptr && option->parameterCount() == 0)
        {
            // --json=1 is refused rather than read as a plain --json.
            if (joined)
                parsed.error = name + " takes no value";
            else if (parsed.flags.contains (name))
                parsed.error = name + " is given twice";

            parsed.flags.add (name);
        }
        else if (option != nullptr)
        {
            // Reading past the end of a juce::StringArray gives an empty string, so this line is
            // harmless when the option comes last; the test below turns that into an error.
            const auto value = joined ? argument.fromFirstOccurrenceOf ("=", false, false) : arguments[i + 1];

            // A separate value that starts with "--" is taken for the next option, so "--log
            // --json" is an error and not a file called "--json". Joined with "=", such a value is
            // accepted. An empty one, as in "--log=", is not.
            if ((! joined && i + 1 >= arguments.size()) || value.isEmpty() || (! joined && value.startsWith ("--")))
                parsed.error = name + " needs a value";
            else if (parsed.values.containsKey (name) && ! option->repeatable)
                parsed.error = name + " is given twice";
            else
                takeValue (parsed, name, value);

            // Steps over the value, which would otherwise be read as an argument in its turn.
            if (! joined)
                ++i;
        }
        else if (! onlyFiles && argument.startsWith ("-") && argument != "-")
        {
            // A lone "-" does not come here but goes on to the files, where export takes it for
            // the standard output.
            parsed.error = "unknown option " + name + " for " + where;
        }
        else if (form.file != nullptr)
        {
            // Any number is collected; checkComplete() counts them.
            parsed.files.add (argument);
        }
        else
        {
            parsed.error = "unexpected argument \"" + argument + "\" for " + where;
        }

        // Stops at the first mistake, so a later one cannot replace its message.
        if (parsed.error.isNotEmpty())
            return;
    }
}

/** What the form needs beyond its options' own syntax: the required ones, a valid SHA-256, one file. */
void checkComplete (const Form& form, Parsed& parsed)
{
    for (const auto& option : form.options)
    {
        // True for upload when --all was given, which then does the duty of --port.
        const auto insteadGiven = option.instead != nullptr && parsed.flags.contains (option.instead);

        if (insteadGiven && parsed.values.containsKey (option.name))
        {
            parsed.error = juce::String (option.name) + " and " + option.instead + " do not go together";
            return;
        }

        if (option.required != nullptr && ! parsed.values.containsKey (option.name) && ! insteadGiven)
        {
            // For a bare "firmflow upload" this reads: "firmflow upload needs --port ID|NAME, one
            // of those firmflow ports lists, or --all".
            parsed.error = "firmflow " + parsed.command + " needs " + option.name + " " + option.parameter + ", " + option.required
                           + (option.instead != nullptr ? juce::String (", or ") + option.instead : juce::String());
            return;
        }
    }

    // An empty result from normalise() marks text that is no SHA-256. Only one error is kept, so a
    // bad hash is told ahead of a wrong number of files.
    if (parsed.values.containsKey ("--sha256") && ImageFingerprint::normalise (parsed.values["--sha256"]).isEmpty())
        parsed.error = "--sha256 needs the image's SHA-256, 64 hex digits";
    else if (form.file != nullptr && parsed.files.size() != 1)
        parsed.error = "firmflow " + parsed.command + " takes one file" + (parsed.files.isEmpty() ? "" : ", not " + juce::String (parsed.files.size()));
}
} // namespace

juce::String CommandLine::versionText()
{
    return juce::String (ProductInfo::name) + " " + ProductInfo::version;
}

const std::vector<CommandLine::Form>& CommandLine::forms()
{
    // Built at the first call and kept until the program ends, which the pointers from findForm()
    // and findOption() rely on. It copies uploadOptions and stationOptions, so that call must come
    // after this file's statics are set up. The order of the rows is the order in the help. A new
    // command needs its branch in runCommand() as well, where whatever is left over is run as
    // export.
    static const std::vector<Form> table {
        { "", nullptr, { { "--simulate", nullptr, nullptr }, { "--firmware", "FILE.syx", nullptr } }, "the updater window; --simulate also offers the \"Simulated pedal\" port,\n"
                                                                                                      "--firmware sends the image in FILE.syx instead of the built-in one" },
        { "ports", nullptr, { { "--simulate", nullptr, nullptr } }, "the MIDI output ports, one a line: the id, a tab, the name, and where it\n"
                                                                    "differs from the name a tab and the device identifier (to script against),\n"
                                                                    "a tab and the socket the device is plugged into (\"-\" for none)" },
        { "upload", nullptr, uploadOptions, uploadDescription },
        { "station", nullptr, stationOptions, stationDescription },
        { "verify", "FILE.syx", { { "--sha256", "HEX", nullptr } }, "checks an image file: whether it is fit to send, or what is wrong where,\n"
                                                                    "and its SHA-256; with --sha256, also whether that is the one published" },
        { "export", "FILE.syx|-", {}, "writes the built-in image to FILE.syx, or with - to the standard output" },
    };

    return table;
}

juce::String CommandLine::helpText()
{
    juce::String help (versionText() + helpAfterVersion);

    for (const auto& form : forms())
    {
        help << "  " << usageOf (form) << "\n";

        // The usage line stands 2 blanks in and its description 6.
        for (const auto& line : juce::StringArray::fromLines (form.description))
            help << "      " << line << "\n";
    }

    return help + helpFooter;
}

juce::StringArray CommandLine::Parsed::valuesOf (const juce::String& name) const
{
    // Looked up with find, as [] would add an entry and cannot be used on a const map. An option
    // that was not given yields an empty list.
    const auto found = repeated.find (name);
    return found != repeated.end() ? found->second : juce::StringArray();
}

WindowOptions CommandLine::Parsed::windowOptions() const
{
    // The path is empty when --firmware was not given.
    return { flags.contains ("--simulate"), values["--firmware"] };
}

CommandLine::Parsed CommandLine::parse (const juce::StringArray& arguments)
{
    Parsed parsed;

    // Asked anywhere, these win over everything else, mistakes included.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        // The flag itself becomes the command. No form has that name, so run() has to deal with it
        // before it looks at anything else.
        parsed.command = "--help";
        return parsed;
    }

    if (arguments.contains ("--version"))
    {
        parsed.command = "--version";
        return parsed;
    }

    int i = 0;

    // Only a first argument without a dash is a command. "upload --all" gives "upload" and reads
    // on from index 1; "--simulate" leaves the command empty and reads from index 0.
    if (! arguments.isEmpty() && ! arguments[0].startsWith ("-"))
        parsed.command = arguments[i++];

    // An empty command finds the window's form, so null means a word that names none.
    const auto* form = findForm (parsed.command);

    if (form == nullptr)
    {
        parsed.error = "unknown command \"" + parsed.command + "\"";
        return parsed;
    }

    parseOptions (arguments, i, *form, parsed);

    // Skipped after a syntax error, which would otherwise be overwritten by a complaint about
    // something missing.
    if (parsed.error.isEmpty())
        checkComplete (*form, parsed);

    return parsed;
}

CommandLine::Parsed CommandLine::parseJoined (const juce::String& commandLine)
{
    // Quoted parts stay in one piece but keep their quotes, hence the unquoted() below: "my
    // file.syx" in quotes becomes one argument without them.
    auto arguments = juce::StringArray::fromTokens (commandLine, true);

    for (auto& argument : arguments)
        argument = argument.unquoted();

    return parse (arguments);
}

std::optional<int> CommandLine::run (const juce::StringArray& arguments, const ConsoleStreams& console)
{
    return run (parse (arguments), console);
}

// The order of the tests is the rule: help and version first, then the error, then the window. A
// mistake in the window's options thus ends with exitUsage instead of being passed over. No value
// means no command was named.
std::optional<int> CommandLine::run (const Parsed& parsed, const ConsoleStreams& console)
{
    if (parsed.command == "--help")
    {
        console.out << helpText() << std::flush;
        return exitOk;
    }

    if (parsed.command == "--version")
    {
        console.out << versionText() << std::endl;
        return exitOk;
    }

    if (parsed.error.isNotEmpty())
    {
        console.err << "firmflow: " << parsed.error << " (firmflow --help shows the usage)" << std::endl;
        return exitUsage;
    }

    if (parsed.command.isEmpty())
        return std::nullopt;

    // No display to show a box on: whatever would show one says it on the error output,
    // while the command runs (the stream may not outlive it).
    MessageBoxSeam::useConsole (&console.err);
    const auto status = runCommand (parsed, console);
    // Taken back before returning, so that no later message box is sent to a stream that may be
    // gone.
    MessageBoxSeam::useConsole (nullptr);
    return status;
}

// Expects arguments that parse() accepted: files[0] exists because checkComplete() let verify and
// export through only with exactly one file.
int CommandLine::runCommand (const Parsed& parsed, const ConsoleStreams& console)
{
    const auto simulate = parsed.flags.contains ("--simulate");

    if (parsed.command == "ports")
        return PortsCommand (simulate).run (console);

    if (parsed.command == "upload")
        return runUpload (parsed, console);

    if (parsed.command == "station")
        return runStation (parsed, console);

    if (parsed.command == "verify")
        return VerifyCommand (parsed.files[0], parsed.values["--sha256"]).run (console);

    // The only command left once the others are ruled out.
    return ExportCommand (parsed.files[0]).run (console);
}

int CommandLine::runUpload (const Parsed& parsed, const ConsoleStreams& console)
{
    const auto simulate = parsed.flags.contains ("--simulate");
    // values would give only the first port.
    const auto ports = parsed.valuesOf ("--port");

    // One pedal without a record or JSON is the updater's own upload, with its bar; more are a bench.
    if (ports.size() == 1 && ! parsed.flags.contains ("--all") && ! parsed.values.containsKey ("--log") && ! parsed.flags.contains ("--json"))
        return UploadCommand (ports[0], parsed.values["--firmware"], simulate).run (console);

    // The values fill BenchUploadCommand::Options by position, so their order must follow its
    // fields. With --all the list of ports is empty, as checkComplete() refuses the two together.
    return BenchUploadCommand ({ ports, parsed.flags.contains ("--all"), parsed.values["--firmware"], simulate, parsed.values["--log"], parsed.flags.contains ("--json") })
        .run (console);
}

int CommandLine::runStation (const Parsed& parsed, const ConsoleStreams& console)
{
    // Stays 0 when --count is not given, a value the option itself does not accept.
    auto count = 0;

    if (parsed.values.containsKey ("--count"))
    {
        const auto text = parsed.values["--count"].trim();
        count = text.getIntValue();

        // getIntValue() alone would read "3x" as 3, so the characters are checked as well. "-2" is
        // refused for its sign and "0" for not being above 0, while " 5 " passes because it was
        // trimmed.
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || count <= 0)
        {
            console.err << "firmflow: --count takes a number of updates, 1 or more, not \"" << parsed.values["--count"] << "\" (firmflow --help shows the usage)" << std::endl;
            return exitUsage;
        }
    }

    return StationCommand ({ parsed.valuesOf ("--port"), parsed.values["--firmware"], parsed.flags.contains ("--simulate"), parsed.values["--log"], parsed.flags.contains ("--json"), count })
        .run (console);
}

int CommandLine::runHeadlessInstead (const WindowOptions& window, const juce::String& caller, const ConsoleStreams& console)
{
    // Goes through the ordinary parser, so this run meets the same checks as a typed command. One
    // port with neither a record nor JSON means runUpload() hands it to UploadCommand.
    juce::StringArray arguments { "upload", "--simulate", "--port", "Simulated pedal" };

    // Added as two arguments, so a path with blanks needs no quotes.
    if (window.firmwarePath.isNotEmpty())
        arguments.addArray ({ "--firmware", window.firmwarePath });

    // Shows the command that is about to run; it is written out apart from the arguments above, so
    // the two must be changed together.
    console.out << caller << ": no display here, so no window; running the update headless instead:\n"
                << "  firmflow upload --simulate --port \"Simulated pedal\""
                << (window.firmwarePath.isEmpty() ? juce::String() : " --firmware " + window.firmwarePath) << std::endl;

    // There is a status to read here, since run() gives none only for an empty command and this
    // one is "upload".
    return *run (arguments, console);
}
