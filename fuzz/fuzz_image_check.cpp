// The check behind `firmflow verify`, on arbitrary bytes: it must read nothing outside
// them, report every problem in a sound place, and call an image fit only when the pedal
// takes it: every image it passes is played to the simulated pedal, paced as the upload
// paces it, and must be accepted whole.

#include "firmware/FirmwareImageCheck.h"
#include "transport/SimulatedPedal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
const FirmwareImageCheck* current = nullptr; // for the report when a check fails

void check (bool condition)
{
    if (condition)
        return;

    // The problems as the check gave them, for whoever triages the finding.
    if (current != nullptr)
        for (const auto& problem : current->getProblems())
            std::cerr << "problem: message " << problem.message << ", offset " << problem.offset << ": "
                      << problem.description << "\n";

    std::abort();
}

void checkPlacesOfProblems (const FirmwareImageCheck& image)
{
    const auto& problems = image.getProblems();
    const auto lastNumber = (int) image.getMessages().size() + 1;

    check (image.isFit() == (image.getNumProblems() == 0));
    check (problems.size() <= image.getNumProblems());
    check (problems.size() <= FirmwareImageCheck::maxProblemsKept + 1);
    check (problems.size() == std::min (image.getNumProblems(), FirmwareImageCheck::maxProblemsKept)
           || problems.size() == FirmwareImageCheck::maxProblemsKept + 1);

    int previousNumber = 1;

    for (const auto& problem : problems)
    {
        check (problem.message >= previousNumber && problem.message <= lastNumber);
        check (problem.offset <= image.getNumBytes());
        check (problem.description.isNotEmpty());
        previousNumber = problem.message;
    }
}

/** Plays a fit image to the pedal, each message after exactly the gap the previous one needs. */
void checkThePedalTakesIt (const juce::uint8* bytes, const FirmwareImageCheck& image)
{
    SimulatedPedal pedal;
    auto arrival = SimulatedPedal::Clock::time_point {};
    size_t previousLength = 0;

    for (const auto& message : image.getMessages())
    {
        if (previousLength > 0)
            arrival += std::chrono::microseconds ((long long) std::ceil (SimulatedPedal::minimumGapMs (previousLength) * 1000.0));

        pedal.receive (bytes + message.offset, message.length, arrival);
        previousLength = message.length;
    }

    const auto verdict = pedal.getVerdict();
    check (verdict.isAccepted());
    check (verdict.blocks == image.getNumBlocks() && image.getNumBlocks() == image.getBlockCount());
    check (verdict.messages == (int) image.getMessages().size());
    check (image.getManufacturerId().isNotEmpty());
}
} // namespace

// libFuzzer's entry point, called once per input.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    // An exact copy, so that any read past the end lands on the sanitizer's red zone.
    auto* bytes = size == 0 ? nullptr : new juce::uint8[size];
    std::copy (data, data + size, bytes);

    const FirmwareImageCheck image (bytes, size);
    current = &image;
    checkPlacesOfProblems (image);

    // Framing the upload would refuse is never fit.
    if (! SysexImageWalk (bytes, size).isWhole())
        check (! image.isFit());

    if (image.isFit())
        checkThePedalTakesIt (bytes, image);

    current = nullptr;
    delete[] bytes;
    return 0;
}
