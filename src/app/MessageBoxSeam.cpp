#include "MessageBoxSeam.h"

#include <iostream>

namespace
{
bool isRecording = false;
bool isConsole = false;
std::vector<MessageBoxSeam::Box> boxes;
} // namespace

void MessageBoxSeam::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    if (isRecording)
    {
        boxes.push_back ({ icon, title, message });
        return;
    }

    if (isConsole)
    {
        const auto text = message.replace ("\n", " ").replace ("  ", " ").trim();
        std::cerr << "firmflow: " << (title.isEmpty() ? text : title + ": " + text) << std::endl;
        return;
    }

    juce::AlertWindow::showMessageBox (icon, title, message);
}

void MessageBoxSeam::startRecording()
{
    boxes.clear();
    isRecording = true;
}

void MessageBoxSeam::stopRecording()
{
    isRecording = false;
    boxes.clear();
}

void MessageBoxSeam::useConsole()
{
    isConsole = true;
}

std::vector<MessageBoxSeam::Box> MessageBoxSeam::recorded()
{
    return boxes;
}
