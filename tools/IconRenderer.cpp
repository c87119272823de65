// Build-time tool: the program's icon as the desktops want it, from the drawing compiled in.
//
//   firmflow_icon --png-dir DIR      DIR/<size>.png for the hicolor theme's sizes
//   firmflow_icon --ico FILE.ico     a Windows icon with the sizes Explorer and the task bar use
//
// PNG-compressed icon entries, which Windows reads since Vista, keep the .ico small.
#include "app/window/ProgramIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::MemoryBlock pngOf (int size)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (ProgramIcon::render (size), out);
    return out.getMemoryBlock();
}

bool writePngs (const juce::File& folder)
{
    if (! folder.createDirectory())
        return false;

    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
    {
        const auto png = pngOf (size);

        if (! folder.getChildFile (juce::String (size) + ".png").replaceWithData (png.getData(), png.getSize()))
            return false;
    }

    return true;
}

bool writeIco (const juce::File& file)
{
    const int sizes[] = { 16, 24, 32, 48, 64, 256 };
    const auto count = (int) std::size (sizes);

    juce::MemoryOutputStream out;
    out.writeShort (0); // reserved
    out.writeShort (1); // an icon, not a cursor
    out.writeShort ((short) count);

    std::vector<juce::MemoryBlock> images;
    auto offset = 6 + 16 * count;

    for (const int size : sizes)
    {
        images.push_back (pngOf (size));
        out.writeByte ((char) (size == 256 ? 0 : size)); // 0 stands for 256
        out.writeByte ((char) (size == 256 ? 0 : size));
        out.writeByte (0); // no palette
        out.writeByte (0);
        out.writeShort (1); // planes
        out.writeShort (32); // bits per pixel
        out.writeInt ((int) images.back().getSize());
        out.writeInt (offset);
        offset += (int) images.back().getSize();
    }

    for (const auto& image : images)
        out.write (image.getData(), image.getSize());

    return file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

int main (int argc, char* argv[])
{
    // The icon's drawing is a tree of components, which may only be built and drawn on the
    // message thread: this thread becomes it here, and the toolkit's shutdown at the end
    // frees its caches (fonts, the message queue) before the leak check counts them.
    const juce::ScopedJuceInitialiser_GUI toolkit;

    if (argc != 3 || ProgramIcon::render (16).isNull())
    {
        std::cerr << "usage: firmflow_icon --png-dir DIR | --ico FILE.ico\n";
        return 2;
    }

    const juce::String option (argv[1]);
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));

    if (option == "--png-dir")
        return writePngs (target) ? 0 : 1;

    if (option == "--ico")
        return writeIco (target) ? 0 : 1;

    std::cerr << "usage: firmflow_icon --png-dir DIR | --ico FILE.ico\n";
    return 2;
}
