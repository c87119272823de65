#include "BenchTerminalView.h"

#include "ConsoleProgress.h"

namespace
{
const juce::String clearToLineEnd ("\x1b[K");
const juce::String clearToScreenEnd ("\x1b[J");
const juce::String cutMark ("..");

constexpr int columnGap = 2; // blanks between the columns
constexpr int barFrame = 2; // "[" and "]"
constexpr int timeLeftWidth = 10; // "12:34 left": the bar keeps its length while the time shortens

juce::String messageCountOf (int sent, int total)
{
    return "message " + juce::String (sent) + " of " + juce::String (total);
}
} // namespace

BenchTerminalView::BenchTerminalView (int terminalWidth)
    : columns (terminalWidth)
{
}

juce::String BenchTerminalView::cutName (const juce::String& name, int width)
{
    if (name.length() <= width)
        return name;

    // The middle goes: a port's name starts with the model and ends with the number that tells pedals of one model apart.
    const auto kept = juce::jmax (0, width - cutMark.length());
    const auto tail = kept / 2;
    return name.substring (0, kept - tail) + cutMark + name.substring (name.length() - tail);
}

juce::String BenchTerminalView::lineOf (const Row& row, int nameWidth, int countWidth, int barLength)
{
    auto line = cutName (row.name, nameWidth).paddedRight (' ', nameWidth);

    if (barLength > 0)
    {
        const auto filled = row.total > 0 ? juce::jlimit (0, barLength, row.sent * barLength / row.total) : 0;
        line << juce::String::repeatedString (" ", columnGap) << "[" << juce::String::repeatedString ("#", filled)
             << juce::String::repeatedString ("-", barLength - filled) << "]";
    }

    const auto state = row.ending.isNotEmpty() ? row.ending : ConsoleProgress::formatTime (row.msLeft) + " left";
    return line << juce::String::repeatedString (" ", columnGap) << messageCountOf (row.sent, row.total).paddedRight (' ', countWidth)
                << juce::String::repeatedString (" ", columnGap) << state;
}

int BenchTerminalView::roomOf (int width)
{
    return (width > 0 ? width : columnsUnknown) - 1;
}

juce::StringArray BenchTerminalView::linesOf (const std::vector<Row>& rows, int width)
{
    const auto room = roomOf (width);
    int widestName = 0, countWidth = 0;

    for (const auto& row : rows)
    {
        widestName = juce::jmax (widestName, row.name.length());
        countWidth = juce::jmax (countWidth, messageCountOf (row.total, row.total).length());
    }

    // Room goes first to the count and the time left, then to the name down to its narrowest, then to the bar.
    const auto words = columnGap + countWidth + columnGap + timeLeftWidth;
    const auto nameWidth = juce::jmin (widestName, juce::jmax (narrowestName, room - words - columnGap - barFrame - narrowestBar));
    const auto spare = room - nameWidth - words - columnGap - barFrame;
    const auto barLength = spare >= narrowestBar ? juce::jmin (barWidth, spare) : 0;

    juce::StringArray lines;

    for (const auto& row : rows)
        lines.add (lineOf (row, nameWidth, countWidth, barLength).substring (0, room).trimEnd());

    return lines;
}

juce::String BenchTerminalView::cursorUp (int lines)
{
    return lines > 0 ? "\x1b[" + juce::String (lines) + "A" : juce::String();
}

juce::String BenchTerminalView::frame (const std::vector<Row>& rows, const juce::StringArray& below)
{
    const auto width = columns == askTerminal ? ConsoleProgress::terminalColumns() : columns;
    auto lines = linesOf (rows, width);

    for (const auto& line : below)
        lines.add (line.substring (0, roomOf (width)).trimEnd());

    auto text = cursorUp (height);

    for (const auto& line : lines)
        text << "\r" << line << clearToLineEnd << "\n";

    // A block that lost lines (a pedal gone from it) leaves none of the last one's below it.
    if (lines.size() < height)
        text << clearToScreenEnd;

    height = lines.size();
    return text;
}

juce::String BenchTerminalView::clear()
{
    auto text = cursorUp (height) + "\r" + clearToScreenEnd;
    height = 0;
    return text;
}
