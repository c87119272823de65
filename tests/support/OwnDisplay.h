#pragma once

#include "support/ProgramRun.h"

#if JUCE_LINUX

    #include <memory>

/**
    An X server of the test's own: an Xvfb that picks a free number and says which. It counts
    as ready only once a client has connected to it, so a program given its name never meets
    a server that is still starting, resetting or already gone; when it cannot be had, failure()
    says why, with the name tried and the server's own words.
*/
class OwnDisplay final
{
public:
    explicit OwnDisplay (const juce::String& screen = "1280x800x24", int timeoutMs = 15000);

    /** Ends the server as a user would, so that it takes its lock file and socket with it. */
    ~OwnDisplay();

    bool isReady() const noexcept { return ready; }

    /** Why the display is not ready: the name tried and what the server printed. */
    juce::String failure() const { return problem; }

    /** ":N" */
    juce::String name() const { return displayName; }

    /** The entry to add to a program's environment to put its windows here. */
    juce::String environment() const { return "DISPLAY=" + displayName; }

    /** Runs an X tool on this display; what it printed, trimmed. */
    juce::String tool (juce::StringArray command) const;

    /** For a failure message: the display and what its server has said so far. */
    juce::String describe() const;

private:
    bool start (const juce::String& screen, int timeoutMs);
    bool readNumber (int timeoutMs);
    bool takesAClient (int timeoutMs);

    std::unique_ptr<RunningProgram> server;
    juce::String displayName, problem;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (OwnDisplay)
};

#endif
