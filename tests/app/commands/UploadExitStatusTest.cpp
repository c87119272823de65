#include "app/commands/CommandLine.h"
#include "app/commands/UploadCommand.h"

#include <gtest/gtest.h>

#include <csignal>

// `upload`'s exit status comes from the outcome of its pass and the signal that stopped it,
// never from the status text: a reworded status line cannot change it.

namespace
{
using Kind = UploadOutcome::Kind;

struct Case
{
    const char* name;
    UploadOutcome outcome;
    int stopSignal;
    int status;
};
} // namespace

TEST (UploadExitStatus, EachOutcomeGivesTheStatusItAlwaysGave)
{
    constexpr int numMessages = 5;

    const Case cases[] = {
        { "completed", { Kind::completed, 5 }, 0, CommandLine::exitOk },
        { "damaged image", { Kind::damagedImage, 0 }, 0, CommandLine::exitFailed },
        { "pedal lost", { Kind::pedalLost, 3 }, 0, CommandLine::exitFailed },
        { "pedal stopped taking data", { Kind::pedalStalled, 3 }, 0, CommandLine::exitFailed },
        { "Ctrl-C midway", { Kind::stoppedByUser, 3 }, SIGINT, 130 },
        { "SIGTERM midway", { Kind::stoppedByUser, 3 }, SIGTERM, 143 },
#ifdef SIGHUP
        { "SIGHUP midway", { Kind::stoppedByUser, 3 }, SIGHUP, 129 },
#endif
        { "Ctrl-C as the pedal was lost", { Kind::pedalLost, 3 }, SIGINT, 130 },
        { "Ctrl-C in the wait after the closing message", { Kind::stoppedByUser, 5 }, SIGINT, CommandLine::exitOk },
        { "Ctrl-C just after the pass completed", { Kind::completed, 5 }, SIGTERM, CommandLine::exitOk },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UploadCommand::exitStatusFor (c.outcome, numMessages, c.stopSignal), c.status) << c.name;
}
