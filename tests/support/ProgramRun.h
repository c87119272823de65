#pragma once

#include "support/WaitFor.h"

#include <juce_core/juce_core.h>

/** Runs a helper tool (xdotool, xwininfo) to its end; what it printed, trimmed, or empty. */
inline juce::String runTool (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output.trim();
}

// The program is started, signalled and waited for as a POSIX process.
#if ! JUCE_WINDOWS

    #include <csignal>
    #include <fcntl.h>
    #include <spawn.h>
    #include <sys/wait.h>
    #include <unistd.h>

extern char** environ;

/** How to start the program. */
struct ProgramOptions
{
    bool withDisplay = false;
    juce::File workingDirectory {};
    juce::StringArray environment {}; // NAME=value entries added to the test's own
};

/**
    Runs the real program as a separate process, as a script or a shell would: its output
    and error output go to files that can be read while it runs, its input is empty, and
    the display is taken away unless asked for, so that a command that needs one fails.
*/
class RunningProgram final
{
public:
    /** Starts FIRMFLOW_BINARY with these arguments. */
    explicit RunningProgram (const juce::StringArray& arguments, ProgramOptions options = {})
        : RunningProgram (juce::String (FIRMFLOW_BINARY), arguments, options)
    {
    }

    RunningProgram (const juce::String& program, const juce::StringArray& arguments, ProgramOptions options)
    {
        juce::StringArray argv { program };
        argv.addArray (arguments);

        juce::StringArray environment;

        for (auto** variable = environ; *variable != nullptr; ++variable)
        {
            const juce::String entry (*variable);

            if (options.withDisplay || ! (entry.startsWith ("DISPLAY=") || entry.startsWith ("WAYLAND_DISPLAY=")))
                environment.add (entry);
        }

        environment.addArray (options.environment);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, outFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        if (options.workingDirectory != juce::File())
            posix_spawn_file_actions_addchdir_np (&actions, options.workingDirectory.getFullPathName().toRawUTF8());

        std::vector<char*> args, env;

        for (auto& a : argv)
            args.push_back (const_cast<char*> (a.toRawUTF8()));

        for (auto& e : environment)
            env.push_back (const_cast<char*> (e.toRawUTF8()));

        args.push_back (nullptr);
        env.push_back (nullptr);

        if (posix_spawn (&pid, program.toRawUTF8(), &actions, nullptr, args.data(), env.data()) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~RunningProgram()
    {
        if (isRunning())
        {
            ::kill (pid, SIGKILL);
            waitForExit (5000);
        }
    }

    bool started() const noexcept { return pid > 0; }

    bool isRunning()
    {
        return started() && ! exited && ! reap (WNOHANG);
    }

    /** Waits for the program to end; false when it is still running after the time-out. */
    bool waitForExit (int timeoutMs)
    {
        if (! waitFor ([this] { return ! isRunning(); }, timeoutMs, 5))
            return false;

        return started();
    }

    /** As Ctrl-C in a terminal. */
    void interrupt() { ::kill (pid, SIGINT); }

    /** Sends that signal, as a service manager (SIGTERM) or a closed terminal (SIGHUP) does. */
    void signal (int signalNumber) { ::kill (pid, signalNumber); }

    /** The exit status; 128 + the signal when a signal ended it; -1 while it runs. */
    int exitCode() const noexcept { return code; }

    juce::String output() const { return outFile.getFile().loadFileAsString(); }
    juce::String errors() const { return errFile.getFile().loadFileAsString(); }

    /** Waits for the output to hold the text; false on the time-out or when the program ended without it. */
    bool waitForOutput (const juce::String& text, int timeoutMs)
    {
        waitFor ([&] { return output().contains (text) || ! isRunning(); }, timeoutMs, 5);
        return output().contains (text);
    }

private:
    bool reap (int flags)
    {
        int status = 0;

        if (waitpid (pid, &status, flags) != pid)
            return false;

        exited = true;
        code = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        return true;
    }

    pid_t pid = 0;
    bool exited = false;
    int code = -1;
    juce::TemporaryFile outFile { ".out" }, errFile { ".err" };

    JUCE_DECLARE_NON_COPYABLE (RunningProgram)
};

/** What a finished run of the program left. */
struct ProgramRun
{
    int exitCode = -1;
    juce::String output, errors;
};

/** Runs the program to its end (killed after the time-out, exit code -1). */
inline ProgramRun runProgram (const juce::StringArray& arguments, ProgramOptions options = {}, int timeoutMs = 30000)
{
    RunningProgram program (arguments, options);

    if (! program.waitForExit (timeoutMs))
        return { -1, program.output(), program.errors() + "\n(did not end within " + juce::String (timeoutMs) + " ms)" };

    return { program.exitCode(), program.output(), program.errors() };
}

#endif
