#pragma once

#include "ProductInfo.h"
#include "app/window/WindowOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

class FixedSizeHints;
class MainWindow;
class StopSignals;

/** The updater as a single-instance GUI application with one main window. */
class Application final : public juce::JUCEApplication
{
public:
    explicit Application (WindowOptions options);
    ~Application() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    const juce::String getApplicationName() override { return ProductInfo::name; }
    const juce::String getApplicationVersion() override { return ProductInfo::version; }
    bool moreThanOneInstanceAllowed() override { return false; }
    void anotherInstanceStarted (const juce::String&) override {}

    MainWindow* getMainWindow() const noexcept { return mainWindow; }

private:
    static constexpr int iconSize = 64; // at scale 1

    const WindowOptions windowOptions; // as the program's command line asks
    MainWindow* mainWindow = nullptr;
    std::unique_ptr<FixedSizeHints> sizeHints; // of mainWindow; deleted before it
    std::unique_ptr<StopSignals> stopSignals; // from initialise() on: a stop signal stops an upload as "Stop and close" does

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Application)
};
