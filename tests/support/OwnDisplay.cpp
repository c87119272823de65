#include "support/OwnDisplay.h"

#if JUCE_LINUX

    #include <X11/Xlib.h>

    #include <chrono>

namespace
{
constexpr int tries = 3; // a server that lost a free number to another one starting beside it is started anew

/** The end of what the server printed, where its fatal error is, without its usage text above. */
juce::String lastWords (const juce::String& errors)
{
    const auto trimmed = errors.trim();
    return trimmed.length() > 600 ? "..." + trimmed.getLastCharacters (600) : trimmed;
}
} // namespace

OwnDisplay::OwnDisplay (const juce::String& screen, int timeoutMs)
{
    if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
    {
        problem = "no X server of its own: /usr/bin/Xvfb is not installed";
        return;
    }

    for (int attempt = 0; attempt < tries && ! ready; ++attempt)
        ready = start (screen, timeoutMs / tries);
}

OwnDisplay::~OwnDisplay()
{
    if (server != nullptr && server->isRunning())
    {
        server->signal (SIGTERM);
        server->waitForExit (3000);
    }
}

bool OwnDisplay::start (const juce::String& screen, int timeoutMs)
{
    displayName.clear();

    // -noreset: a server that resets when its last client leaves drops a connection that is
    // being set up at that moment, and a test's X tools come and go while the program starts.
    server = std::make_unique<RunningProgram> ("/usr/bin/Xvfb",
                                               juce::StringArray { "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset" },
                                               ProgramOptions {});

    if (! server->started())
    {
        problem = "Xvfb could not be started";
        return false;
    }

    const auto started = std::chrono::steady_clock::now();

    if (! readNumber (timeoutMs))
        return false;

    const auto spent = (int) std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();
    return takesAClient (juce::jmax (timeoutMs - spent, 1000));
}

bool OwnDisplay::readNumber (int timeoutMs)
{
    // The number ends with a newline; until then it may be only its first digits.
    waitFor ([this] { return server->output().containsChar ('\n') || ! server->isRunning(); }, timeoutMs, 10);
    const auto printed = server->output();
    const auto number = printed.upToFirstOccurrenceOf ("\n", false, false).trim();

    if (! printed.containsChar ('\n') || number.isEmpty() || ! number.containsOnly ("0123456789"))
    {
        problem = "Xvfb named no display within " + juce::String (timeoutMs) + " ms (it printed \"" + printed.trim()
                  + "\"" + (server->isRunning() ? "" : ", and ended") + "); its errors: " + lastWords (server->errors());
        return false;
    }

    displayName = ":" + number;
    return true;
}

bool OwnDisplay::takesAClient (int timeoutMs)
{
    const auto connects = [this]
    {
        if (auto* display = XOpenDisplay (displayName.toRawUTF8()))
        {
            XCloseDisplay (display);
            return true;
        }

        return false;
    };

    if (waitFor ([&] { return connects() || ! server->isRunning(); }, timeoutMs, 20) && server->isRunning())
        return true;

    problem = "the test's own X server " + displayName + (server->isRunning() ? " took no connection within " + juce::String (timeoutMs) + " ms" : " ended before it took a connection")
              + "; its errors: " + lastWords (server->errors());
    return false;
}

juce::String OwnDisplay::tool (juce::StringArray command) const
{
    command.insert (0, environment());
    command.insert (0, "/usr/bin/env");
    return runTool (command);
}

juce::String OwnDisplay::describe() const
{
    return "display " + displayName + (server != nullptr && server->isRunning() ? " (its server running)" : " (its server gone)")
           + ", the server's errors: \"" + (server != nullptr ? lastWords (server->errors()) : juce::String()) + "\"";
}

#endif
