#include "WinMidiPortList.h"

#include <algorithm>
#include <numeric>
#include <regex>

namespace
{
struct Listed
{
    unsigned deviceId;
    juce::String rawName, path;
    juce::String name; // rawName, or its shared part once the number Windows added is gone
    int number = 1; // Windows' number for the device among those of its name
};

std::vector<Listed> readWinmm (WinMidiCalls& calls)
{
    std::vector<Listed> listed;
    const auto count = calls.numDevices();

    for (unsigned id = 0; id < count; ++id)
    {
        juce::String name, path;

        // A device winmm cannot describe is left out, and the ids after it keep their value.
        if (calls.getName (id, name) != WinMidiCalls::noError)
            continue;

        if (calls.getInterfacePath (id, path) != WinMidiCalls::noError)
            path.clear();

        listed.push_back ({ id, name, path, name, 1 });
    }

    return listed;
}

/** Takes Windows' number off where another listed device shares the name it numbers. */
void shareNames (std::vector<Listed>& listed)
{
    for (auto& device : listed)
    {
        const auto split = WinMidiPortList::splitWindowsNumber (device.rawName);
        const auto& shared = split.first;
        const auto number = split.second;

        if (number < 2)
            continue;

        const auto another = std::any_of (listed.begin(), listed.end(), [&] (const Listed& other)
                                          { return &other != &device && WinMidiPortList::splitWindowsNumber (other.rawName).first == shared; });

        if (another)
        {
            device.name = shared;
            device.number = number;
        }
    }
}

/** Each name's devices together, where its first one is, in Windows' order of number. */
void groupByName (std::vector<Listed>& listed)
{
    std::vector<std::pair<size_t, int>> keys;

    for (const auto& device : listed)
    {
        const auto first = std::find_if (listed.begin(), listed.end(), [&] (const Listed& d)
                                         { return d.name == device.name; });
        keys.emplace_back ((size_t) (first - listed.begin()), device.number);
    }

    std::vector<size_t> order (listed.size());
    std::iota (order.begin(), order.end(), size_t { 0 });

    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b)
                      { return keys[a] < keys[b]; });

    std::vector<Listed> sorted;
    sorted.reserve (order.size());

    for (const auto i : order)
        sorted.push_back (listed[i]);

    listed = std::move (sorted);
}

int countOf (const juce::StringArray& strings, const juce::String& wanted)
{
    return (int) std::count (strings.begin(), strings.end(), wanted);
}

juce::StringArray identifiersOf (const std::vector<Listed>& listed)
{
    juce::StringArray keys;

    for (const auto& device : listed)
        keys.add (device.path.isNotEmpty() ? device.path.toLowerCase() : device.name);

    // Ports of one device share its path; their names tell them apart.
    const auto paths = keys;

    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].path.isNotEmpty() && countOf (paths, paths[(int) i]) > 1)
            keys.set ((int) i, paths[(int) i] + "|" + listed[i].name);

    // Nothing else tells these apart: an identifier that counts them changes for all of them
    // as soon as one comes or goes.
    juce::StringArray identifiers;

    for (int i = 0; i < keys.size(); ++i)
    {
        const auto total = countOf (keys, keys[i]);

        if (total < 2)
        {
            identifiers.add (keys[i]);
            continue;
        }

        int position = 1;

        for (int j = 0; j < i; ++j)
            position += keys[j] == keys[i] ? 1 : 0;

        identifiers.add (keys[i] + " [" + juce::String (position) + " of " + juce::String (total) + "]");
    }

    return identifiers;
}
} // namespace

std::pair<juce::String, int> WinMidiPortList::splitWindowsNumber (const juce::String& name)
{
    // The classic stack's "2- X", also inside a further port's "MIDIOUT2 (2- X)", and
    // "2 - X"; the MIDI service's "X (2)", also before what it adds to a port's name
    // ("X (2) group 1").
    static const std::regex classic ("(^|\\()([0-9]{1,3}) ?- ");
    static const std::regex service (" \\(([0-9]{1,3})\\)( |$)");

    const auto text = name.toStdString();
    std::smatch found;

    if (std::regex_search (text, found, classic) && std::stoi (found[2].str()) >= 2)
        return { juce::String::fromUTF8 ((found.prefix().str() + found[1].str() + found.suffix().str()).c_str()), std::stoi (found[2].str()) };

    if (std::regex_search (text, found, service) && found.prefix().length() > 0 && std::stoi (found[1].str()) >= 2)
        return { juce::String::fromUTF8 ((found.prefix().str() + found[2].str() + found.suffix().str()).c_str()), std::stoi (found[1].str()) };

    return { name, 1 };
}

std::vector<WinMidiPortList::Port> WinMidiPortList::read (WinMidiCalls& calls)
{
    auto listed = readWinmm (calls);
    shareNames (listed);
    groupByName (listed);
    const auto identifiers = identifiersOf (listed);

    std::vector<Port> ports;

    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto& device = listed[i];
        ports.push_back ({ device.deviceId, device.name, identifiers[(int) i] });
    }

    return ports;
}

juce::Array<juce::MidiDeviceInfo> WinMidiPortList::list (WinMidiCalls& calls)
{
    juce::Array<juce::MidiDeviceInfo> devices;

    for (const auto& port : read (calls))
        devices.add (juce::MidiDeviceInfo (port.name, port.identifier));

    return devices;
}

std::optional<unsigned> WinMidiPortList::findDeviceId (WinMidiCalls& calls, const juce::String& identifier)
{
    const auto ports = read (calls);

    for (const auto& port : ports)
        if (port.identifier == identifier)
            return port.deviceId;

    // A path kept from another run may be in the case the classic stack gives it; only one
    // device may answer to it.
    std::optional<unsigned> found;

    for (const auto& port : ports)
    {
        if (port.identifier.equalsIgnoreCase (identifier))
        {
            if (found.has_value())
                return std::nullopt;

            found = port.deviceId;
        }
    }

    return found;
}
