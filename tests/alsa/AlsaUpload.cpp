/*
    Uploads an image to a MIDI port the way the updater does: a MidiInterfaceClass on the
    toolkit's MIDI, the port chosen in its output selector as a user chooses it, and the
    image streamed by BasicSysexProtocolClass. The *Alsa tests run it inside the qemu
    guest, whose virtual ports have a capture on their far end.

        firmflow_alsa_upload --port NAME (--file IMAGE.syx | --builtin)

    Prints the listed outputs and what was sent. Exit status: 0 uploaded; 1 usage or an
    unreadable image; 2 the port is not listed; 3 the port did not open; 4 the upload did
    not finish in time.
*/

#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/MidiInterfaceClass.h"

#include <iostream>

namespace
{
/** An image read whole from a file. */
class FileImage final : public FirmwareBaseClass
{
public:
    explicit FileImage (const juce::File& file)
        : FirmwareBaseClass (file.getFileName(), "0", 0)
    {
        file.loadFileAsData (bytes);
        codePtr = static_cast<const juce::uint8*> (bytes.getData());
        size = (juce::int64) bytes.getSize();
    }

private:
    juce::MemoryBlock bytes;
};

bool runLoopUntil (const std::function<bool()>& done, juce::uint32 timeoutMs)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() - start > timeoutMs)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** The least time the stream must take: length / 3 + 10 ms after every message but the last. */
juce::uint32 requiredStreamMs (const juce::uint8* image, juce::int64 size)
{
    juce::uint32 total = 0, lastWait = 0, length = 0;

    for (juce::int64 i = 0; i < size; ++i)
    {
        ++length;

        if (image[i] == 0xF7)
        {
            lastWait = BasicSysexProtocolClass::pacingMs (length);
            total += lastWait;
            length = 0;
        }
    }

    return total - lastWait;
}

int upload (const juce::String& portName, FirmwareBaseClass& firmware)
{
    MidiInterfaceClass transport (true, false);
    juce::ComboBox* selector = nullptr;

    for (auto* child : transport.getChildren())
        if (child->getName() == "Output Selector")
            selector = dynamic_cast<juce::ComboBox*> (child);

    if (selector == nullptr)
        return 2;

    int itemId = 0;

    for (int i = 0; i < selector->getNumItems(); ++i)
    {
        std::cout << "listed: " << selector->getItemText (i) << " (item " << selector->getItemId (i) << ")\n";

        if (selector->getItemText (i) == portName)
            itemId = selector->getItemId (i);
    }

    if (itemId == 0)
    {
        std::cerr << "the output \"" << portName << "\" is not listed\n";
        return 2;
    }

    // As a user's choice: the selection changes and the transport hears of it from the message loop.
    selector->setSelectedId (itemId, juce::sendNotificationAsync);

    if (! runLoopUntil ([&]
                        { return transport.IsConnected(); },
                        10000))
    {
        std::cerr << "the output \"" << portName << "\" did not open\n";
        return 3;
    }

    const auto started = juce::Time::getMillisecondCounter();
    int status = 0;
    {
        BasicSysexProtocolClass protocol (&transport, &firmware);
        protocol.Upload();

        const auto allowedMs = requiredStreamMs (firmware.getCodePtr(), firmware.getSize()) + 60000;
        const auto finished = runLoopUntil ([&]
                                            { return ! protocol.isThreadRunning() && protocol.getProgressText() == BasicSysexProtocolClass::completedText; },
                                            allowedMs);

        if (! finished)
        {
            std::cerr << "the upload did not finish within " << allowedMs << " ms: " << protocol.getProgressText() << "\n";
            status = 4;
        }
    }

    std::cout << "sent " << firmware.getSize() << " bytes to \"" << portName << "\" in "
              << juce::Time::getMillisecondCounter() - started << " ms\n";
    return status;
}
} // namespace

int main (int argc, char** argv)
{
    juce::String portName;
    juce::File imageFile;
    bool builtIn = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);

        if (option == "--port" && i + 1 < argc)
            portName = argv[++i];
        else if (option == "--file" && i + 1 < argc)
            imageFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (option == "--builtin")
            builtIn = true;
        else
            portName = {};
    }

    if (portName.isEmpty() || builtIn == (imageFile != juce::File()))
    {
        std::cerr << "usage: firmflow_alsa_upload --port NAME (--file IMAGE.syx | --builtin)\n";
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI toolkit;

    if (builtIn)
    {
        ZarnVibratoFirmwareClass firmware;
        return upload (portName, firmware);
    }

    FileImage firmware (imageFile);

    if (firmware.getSize() == 0)
    {
        std::cerr << "cannot read " << imageFile.getFullPathName() << "\n";
        return 1;
    }

    return upload (portName, firmware);
}
