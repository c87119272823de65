#include "PortMatcher.h"

#include <functional>

namespace
{
/** The device's own name: the shown name without a " (k)" that tells it from an earlier one of that name. */
juce::String deviceNameOf (const juce::String& shownName)
{
    if (! shownName.endsWithChar (')'))
        return shownName;

    const auto open = shownName.lastIndexOf (" (");
    const auto number = shownName.substring (open + 2, shownName.length() - 1);

    if (open <= 0 || number.isEmpty() || ! number.containsOnly ("0123456789") || number.getIntValue() < 2)
        return shownName;

    return shownName.substring (0, open);
}
} // namespace

PortMatcher::Result PortMatcher::find (const std::vector<Port>& ports, const juce::String& wanted)
{
    using Rule = std::function<bool (const Port&)>;
    const auto isNumber = wanted.isNotEmpty() && wanted.containsOnly ("0123456789");

    const Rule rules[] = {
        [&] (const Port& p)
        { return p.name == wanted || deviceNameOf (p.name) == wanted; },
        [&] (const Port& p)
        { return isNumber && p.itemId == wanted.getIntValue(); },
        [&] (const Port& p)
        { return p.identifier.isNotEmpty() && p.identifier.equalsIgnoreCase (wanted); },
        // Where the pedal is plugged in: one device's several ports share it.
        [&] (const Port& p)
        { return p.socket.isNotEmpty() && p.socket == wanted; },
        [&] (const Port& p)
        { return p.name.equalsIgnoreCase (wanted) || deviceNameOf (p.name).equalsIgnoreCase (wanted); },
        // A number is an id: "0" is not taken for the end of "Port-0".
        [&] (const Port& p)
        { return wanted.isNotEmpty() && ! isNumber && p.name.containsIgnoreCase (wanted); },
    };

    for (const auto& rule : rules)
    {
        Result result;

        for (const auto& port : ports)
            if (rule (port))
                result.matches.push_back (port);

        if (! result.matches.empty())
            return result;
    }

    return {};
}
