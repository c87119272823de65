#pragma once

#include "transport/MidiInterfaceClass.h"

#include <vector>

/**
    Finds the port a technician means by `--port`, by six rules in order, the first that
    matches anything deciding (docs/ARCHITECTURE.md, "Notes by class"). A rule that matches
    more than one port is ambiguous: the caller lists the matches and asks for more.
*/
class PortMatcher final
{
public:
    using Port = MidiInterfaceClass::Port;

    struct Result
    {
        std::vector<Port> matches; // none: not listed; one: the port; more: ambiguous

        bool isUnique() const noexcept { return matches.size() == 1; }
        bool isAmbiguous() const noexcept { return matches.size() > 1; }
    };

    static Result find (const std::vector<Port>& ports, const juce::String& wanted);

private:
    PortMatcher() = delete;
};
