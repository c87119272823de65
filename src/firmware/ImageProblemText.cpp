/*
 * Turns a check's problems into text at three lengths. The list of problems kept can be shorter
 * than the number found, so each remainder is counted from getNumProblems() and not from the
 * list's size.
 */
#include "ImageProblemText.h"

#include <algorithm>

juce::String ImageProblemText::summary (const FirmwareImageCheck& check)
{
    // front() below needs at least one problem, so a fit check must not be passed in.
    jassert (! check.isFit());
    auto text = check.getProblems().front().description;

    if (check.getNumProblems() > 1)
        text << " (and " << (int) check.getNumProblems() - 1 << " more problems)";

    return text;
}

juce::String ImageProblemText::forUpload (const FirmwareImageCheck& check)
{
    // With 14 problems found and 12 of them kept, 10 are listed and the remainder reads 4.
    const auto listed = std::min (check.getProblems().size(), maxListedByUpload);
    auto text = lines (check, listed);

    if (check.getNumProblems() > listed)
        text << "  ... and " << (juce::uint64) (check.getNumProblems() - listed) << " more (firmflow verify lists more)\n";

    return text;
}

juce::String ImageProblemText::forVerify (const FirmwareImageCheck& check)
{
    const auto listed = check.getProblems().size();
    auto text = lines (check, listed);

    if (check.getNumProblems() > listed)
        text << "  (" << (juce::uint64) (check.getNumProblems() - listed) << " more are not listed)\n";

    return text;
}

juce::String ImageProblemText::lines (const FirmwareImageCheck& check, size_t maxListed)
{
    juce::String text;
    const auto& problems = check.getProblems();

    for (size_t i = 0; i < std::min (maxListed, problems.size()); ++i)
        text << "  " << problems[i].description << "\n";

    return text;
}
