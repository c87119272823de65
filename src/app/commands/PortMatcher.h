#pragma once

#include "transport/MidiInterfaceClass.h"

#include <vector>

/**
    Finds the port a technician means by `--port`. In this order, the first rule that
    matches anything decides:

    1. the name exactly as the selector shows it, or the device's name without the " (2)"
       that tells devices of one name apart (that name then means all of them);
    2. the selector's item id;
    3. the device identifier, as `firmflow ports` prints it, in any case (Windows gives a
       device's interface path in upper or lower case, as its MIDI stack has it);
    4. the name, ignoring case;
    5. a part of the name, ignoring case (not for a number, which means an id).

    A rule that matches more than one port is ambiguous: the caller lists the matches and
    asks for an id, the full name or the identifier.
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
