#include "BenchBlock.h"

#include "BenchPedal.h"
#include "BenchReport.h"
#include "ConsoleProgress.h"
#include "firmware/FirmwareImageCheck.h"
#include "protocol/BasicSysexProtocolClass.h"

BenchBlock::BenchBlock (const ConsoleStreams& streams, const FirmwareImageCheck& check, int columns)
    : console (streams)
    , msLeftAfter (pacingLeftOf (check))
    , view (columns)
{
}

bool BenchBlock::isDrawnOn (const ConsoleStreams& console, bool json)
{
    // A Windows console that cannot take the cursor moves gets the lines of the events instead.
    return console.outIsTerminal && ! json && ConsoleProgress::enableCursorMoves();
}

void BenchBlock::draw (const std::vector<const BenchPedal*>& pedals, const juce::StringArray& below, bool last)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    // A frame the output does not take at once is left out, as a progress line is; the last one may wait a moment.
    if ((! last && now - drawnMs < frameEveryMs) || console.out.fail() || ! console.outputTakesLine (last ? BenchReport::waitMs : 0))
        return;

    std::vector<BenchTerminalView::Row> rows;
    rows.reserve (pedals.size());

    for (const auto* pedal : pedals)
        rows.push_back (rowOf (*pedal));

    console.out << view.frame (rows, below) << std::flush;
    drawnMs = now;
}

void BenchBlock::clear()
{
    if (view.getHeight() > 0)
        console.out << view.clear() << std::flush;
}

std::vector<juce::int64> BenchBlock::pacingLeftOf (const FirmwareImageCheck& check)
{
    // Summed from the last message back, so that each count's entry is the pauses still to come.
    const auto& messages = check.getMessages();
    std::vector<juce::int64> left (messages.size() + 1, 0);

    for (auto i = messages.size(); i-- > 0;)
        left[i] = left[i + 1] + BasicSysexProtocolClass::pacingMs ((juce::uint32) messages[i].length);

    return left;
}

juce::String BenchBlock::endingOf (const BenchPedal& pedal)
{
    const auto result = pedal.getResult();

    switch (result)
    {
        case BenchPedal::Result::waiting:
            return {};
        case BenchPedal::Result::disconnected:
        case BenchPedal::Result::stalled:
        case BenchPedal::Result::stopped:
            return BenchPedal::nameOf (result) + " after message " + juce::String (pedal.getOutcome().messagesHandedOver) + " of " + juce::String (pedal.getNumMessages());
        case BenchPedal::Result::completed:
        case BenchPedal::Result::busy:
        case BenchPedal::Result::notOpened:
        case BenchPedal::Result::rejected:
            break;
    }

    return pedal.describeResult();
}

BenchTerminalView::Row BenchBlock::rowOf (const BenchPedal& pedal) const
{
    const auto sent = pedal.getOutcome().messagesHandedOver;
    const auto msLeft = msLeftAfter[(size_t) juce::jlimit (0, (int) msLeftAfter.size() - 1, sent)];
    return { pedal.getPort().name, sent, pedal.getNumMessages(), msLeft, endingOf (pedal) };
}
