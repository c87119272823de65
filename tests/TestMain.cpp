#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
    #include <X11/Xlib.h>

namespace
{
// A bare Xvfb lacks some window-manager atoms; the toolkit's own handler is only
// installed by a JUCEApplication, and the default one would end the test run.
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace
#endif

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    XSetErrorHandler (ignoreXErrors);
#endif

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();

    if (auto* modal = juce::ModalComponentManager::getInstance())
        modal->cancelAllModalComponents();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return result;
}
