#include "MessageBoxSeam.h"

namespace
{
bool isRecording = false;
std::vector<MessageBoxSeam::Box> boxes;
} // namespace

void MessageBoxSeam::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    if (isRecording)
    {
        boxes.push_back ({ icon, title, message });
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

std::vector<MessageBoxSeam::Box> MessageBoxSeam::recorded()
{
    return boxes;
}
