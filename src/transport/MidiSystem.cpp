#include "MidiSystem.h"

#include <atomic>

#if JUCE_LINUX
    #include <alsa/asoundlib.h>

    #include <cerrno>
    #include <cstdarg>
#endif

namespace
{
std::atomic<int> errorsRouted { 0 };

#if JUCE_LINUX
// libasound calls this from whichever thread met the error; it only counts, so that a machine
// without a sequencer does not print a line of libasound's for every list the toolkit reads.
extern "C" void countAlsaError (const char*, int, const char*, int, const char*, ...);

extern "C" void countAlsaError (const char*, int, const char*, int, const char*, ...)
{
    ++errorsRouted;
}
#endif
} // namespace

void MidiSystem::routeErrorsThroughOwnHandler()
{
#if JUCE_LINUX
    snd_lib_error_set_handler (countAlsaError);
#endif
}

int MidiSystem::getNumErrorsRouted() noexcept
{
    return errorsRouted.load();
}

juce::String MidiSystem::findProblem()
{
#if JUCE_LINUX
    snd_seq_t* sequencer = nullptr;
    const auto result = snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);

    if (result >= 0)
    {
        snd_seq_close (sequencer);
        return {};
    }

    if (result == -ENOENT || result == -ENODEV)
        return missingText;

    return "the MIDI system could not be opened (ALSA sequencer: " + juce::String (snd_strerror (result)) + ")";
#else
    return {};
#endif
}
