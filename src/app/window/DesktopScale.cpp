#include "DesktopScale.h"

#include "X11Quirks.h"

#include <ostream>

namespace
{
constexpr double referenceDpi = 96.0; // the DPI at which a desktop draws at scale 1

/** A setting's number: digits with at most one point, nothing else. */
std::optional<double> numberIn (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.'))
        return std::nullopt;

    return trimmed.getDoubleValue();
}

bool isWithinRange (double scale)
{
    return scale >= DesktopScale::smallest && scale <= DesktopScale::largest;
}

/** A desktop's own reading, held to the range: a desktop set below 96 DPI still gets the window whole. */
double heldToRange (double scale)
{
    return juce::jlimit (DesktopScale::smallest, DesktopScale::largest, scale);
}
} // namespace

std::optional<double> DesktopScale::scaleOfXftDpi (const juce::String& resources)
{
    for (const auto& line : juce::StringArray::fromLines (resources))
    {
        if (line.upToFirstOccurrenceOf (":", false, false).trim() != "Xft.dpi")
            continue;

        const auto dpi = numberIn (line.fromFirstOccurrenceOf (":", false, false));

        if (! dpi.has_value() || *dpi <= 0.0)
            return std::nullopt;

        return *dpi / referenceDpi;
    }

    return std::nullopt;
}

DesktopScale::Choice DesktopScale::choose (const Readings& readings)
{
    Choice choice;

    // The user's own setting first: it may also undo a desktop's scale (FIRMFLOW_SCALE=1).
    if (readings.firmflowScale.isNotEmpty())
    {
        const auto asked = numberIn (readings.firmflowScale);

        if (asked.has_value() && isWithinRange (*asked))
            return { *asked, Source::firmflowScale, {} };

        choice.warning = "FIRMFLOW_SCALE=\"" + readings.firmflowScale + "\" is not a scale from " + juce::String (smallest, 0) + " to "
                         + juce::String (largest, 0) + " (such as 1.5); it is ignored";
    }

    if (! juce::approximatelyEqual (readings.toolkitScale, 1.0))
    {
        choice.scale = heldToRange (readings.toolkitScale);
        choice.source = Source::toolkit;
        return choice;
    }

    if (const auto gdk = numberIn (readings.gdkScale); gdk.has_value() && *gdk > 0.0)
    {
        choice.scale = heldToRange (*gdk);
        choice.source = Source::gdkScale;
        return choice;
    }

    if (const auto xft = scaleOfXftDpi (readings.resources))
    {
        choice.scale = heldToRange (*xft);
        choice.source = Source::xftDpi;
    }

    return choice;
}

DesktopScale::Readings DesktopScale::read()
{
    auto& desktop = juce::Desktop::getInstance();
    Readings readings;

    if (const auto* display = desktop.getDisplays().getPrimaryDisplay())
        readings.toolkitScale = display->scale / (double) desktop.getGlobalScaleFactor();

    readings.firmflowScale = juce::SystemStats::getEnvironmentVariable ("FIRMFLOW_SCALE", {});

#if JUCE_LINUX
    // Settings of the X desktops; a Windows program under wine inherits them but does not follow them.
    readings.gdkScale = juce::SystemStats::getEnvironmentVariable ("GDK_SCALE", {});
    readings.resources = X11Quirks::resourceDatabase();
#endif

    return readings;
}

DesktopScale::Choice DesktopScale::apply (std::ostream& errors)
{
    const auto readings = read();
    auto choice = choose (readings);

    if (choice.warning.isNotEmpty())
        errors << choice.warning << std::endl;

    // The toolkit draws at its own scale times the global one.
    juce::Desktop::getInstance().setGlobalScaleFactor ((float) (choice.scale / readings.toolkitScale));
    return choice;
}

double DesktopScale::ofWindow (const juce::Component& window)
{
    const auto global = (double) juce::Desktop::getInstance().getGlobalScaleFactor();

    if (const auto* peer = window.getPeer())
        return peer->getPlatformScaleFactor() * global;

    return global;
}
