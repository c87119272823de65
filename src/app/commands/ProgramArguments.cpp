/*
 * Holds the arguments as strings and, beside them, a null-ended array of pointers into those
 * strings' UTF-8 text. Both constructors fill the strings first and build the pointers last, so a
 * change to arguments must be followed by keepUtf8().
 */
#include "ProgramArguments.h"

#if JUCE_WINDOWS
    #include <windows.h>

    #include <shellapi.h>
#endif

ProgramArguments::ProgramArguments (int argc, char* argv[])
{
#if JUCE_WINDOWS
    juce::ignoreUnused (argc, argv);
    arguments = splitWindowsCommandLine (GetCommandLineW());
#else
    for (int i = 0; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
#endif
    keepUtf8();
}

ProgramArguments::ProgramArguments (const juce::StringArray& withProgramName)
    : arguments (withProgramName)
{
    keepUtf8();
}

juce::StringArray ProgramArguments::splitWindowsCommandLine (const wchar_t* commandLine)
{
    juce::StringArray result;
#if JUCE_WINDOWS
    int count = 0;

    if (auto** values = CommandLineToArgvW (commandLine, &count))
    {
        for (int i = 0; i < count; ++i)
            result.add (juce::String (values[i]));

        // CommandLineToArgvW allocates the array and its texts as one block for the caller to
        // free; the texts were copied above.
        LocalFree (values);
    }
#else
    juce::ignoreUnused (commandLine);
#endif
    return result;
}

juce::StringArray ProgramArguments::withoutProgramName() const
{
    juce::StringArray result (arguments);
    result.remove (0);
    return result;
}

void ProgramArguments::keepUtf8()
{
    utf8.clear();

    for (auto& argument : arguments)
        utf8.push_back (argument.toRawUTF8());

    // As the C runtime's argv: a null after the last one.
    utf8.push_back (nullptr);
}
