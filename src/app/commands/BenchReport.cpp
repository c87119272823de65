/*
 * Turns a pedal's state at the moment of the call into a human line, through say(), and a JSON
 * object, through emit(). Anything bound for standard output first asks outputTakes() and is
 * dropped, not queued, when there is no room within its wait. ended() reads the result and the
 * seconds, so the pedal must have settled before it is called.
 */
#include "BenchReport.h"

#include "ProductInfo.h"

BenchReport::BenchReport (const ConsoleStreams& streams, bool asJson, Image i, Lines linesSaid)
    : console (streams)
    , json (asJson)
    , lines (linesSaid)
    , image (std::move (i))
{
}

void BenchReport::started (const BenchPedal& pedal)
{
    say (pedal.getPort().name + ": started, " + juce::String (pedal.getNumMessages()) + " messages", 0, Lines::events);
    emit (eventOf ("start", pedal), waitMs);
}

void BenchReport::progressed (const BenchPedal& pedal, int percent)
{
    say (pedal.getPort().name + ": " + juce::String (percent) + "% (message " + juce::String (pedal.getOutcome().messagesHandedOver) + " of "
             + juce::String (pedal.getNumMessages()) + ")",
         0,
         Lines::events);

    auto event = eventOf ("progress", pedal);
    // The var refers to the object eventOf() made, so the property lands in the event emitted
    // below.
    event.getDynamicObject()->setProperty ("percent", percent);
    emit (event, 0);
}

void BenchReport::ended (const BenchPedal& pedal)
{
    const auto completed = pedal.getResult() == BenchPedal::Result::completed;
    say (pedal.getPort().name + ": " + pedal.describeResult() + (completed ? " in " + juce::String (pedal.getSeconds(), 1) + " s" : juce::String()), 0, Lines::ends);

    auto event = eventOf ("end", pedal);
    event.getDynamicObject()->setProperty ("result", BenchPedal::nameOf (pedal.getResult()));
    event.getDynamicObject()->setProperty ("words", pedal.describeResult());
    // Rounds to a tenth of a second: 61.54 becomes 615.4, then 615, then 61.5.
    event.getDynamicObject()->setProperty ("seconds", std::round (pedal.getSeconds() * 10.0) / 10.0);
    emit (event, waitMs);
}

void BenchReport::summary (const juce::String& text)
{
    // With JSON the summary leaves standard output alone, so that a reader there finds nothing but
    // objects.
    if (json)
        console.err << text << std::flush;
    else if (outputTakes (waitMs))
        console.out << text << std::flush;
}

juce::var BenchReport::eventOf (const juce::String& event, const BenchPedal& pedal) const
{
    // The var returned shares ownership by reference count, so the object is freed with its last
    // var and needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("event", event);
    object->setProperty ("socket", pedal.getSocketOrName());
    object->setProperty ("port", pedal.getPort().name);
    object->setProperty ("messages_sent", pedal.getOutcome().messagesHandedOver);
    object->setProperty ("messages_total", pedal.getNumMessages());
    object->setProperty ("product", image.product);
    object->setProperty ("version", image.version);
    object->setProperty ("sha256", image.sha256);
    object->setProperty ("firmflow_version", ProductInfo::version);
    return juce::var (object);
}

// least is the quietest setting that still prints the line: set to ends, a progress line (events)
// is skipped and an end line is said; set to none, both are skipped.
void BenchReport::say (const juce::String& line, int maxWaitMs, Lines least)
{
    // The kinds are ordered from the most lines to none: an end is said unless none are.
    if (lines > least)
        return;

    // With JSON on the output, the human lines go to the error output, which is not watched.
    if (json)
        console.err << line << std::endl;
    else if (outputTakes (maxWaitMs))
        console.out << line << std::endl;
}

void BenchReport::emit (const juce::var& object, int maxWaitMs)
{
    // The true asks for the object on a single line, which lets a reader split the output by
    // lines.
    if (json && outputTakes (maxWaitMs))
        console.out << juce::JSON::toString (object, true) << std::endl;
}

bool BenchReport::outputTakes (int maxWaitMs) const
{
    // The failed state is tested first, so a broken output costs no wait.
    return ! console.out.fail() && console.outputTakesLine (maxWaitMs);
}
