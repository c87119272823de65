#include "Application.h"

#include "StopSignals.h"

#include "app/window/DesktopScale.h"
#include "app/window/MainWindow.h"
#include "app/window/ProgramIcon.h"
#include "app/window/WineRepaintWorkaround.h"
#include "app/window/X11Quirks.h"

#include <iostream>

Application::Application (WindowOptions options)
    : windowOptions (std::move (options))
{
}

Application::~Application() = default;

void Application::initialise (const juce::String&)
{
    WineRepaintWorkaround::startIfRunningUnderWine();
    X11Quirks::quietenOptionalAtomErrors();
    const auto scale = DesktopScale::apply (std::cerr);
    mainWindow = new MainWindow (windowOptions);
    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);

    // The title bar draws it at the font's height, the desktop's task bar at its own size:
    // drawn larger on a larger scale, so that neither has to enlarge it.
    const auto icon = ProgramIcon::render (juce::roundToInt (iconSize * scale.scale));
    mainWindow->setIcon (icon);

    if (auto* peer = mainWindow->getPeer())
        peer->setIcon (icon);

    mainWindow->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);
    // The limits bind the window's own resizing; a window manager learns of them from the size hints.
    sizeHints = std::make_unique<FixedSizeHints> (*mainWindow, MainWindow::width, MainWindow::height);

    // After the toolkit's start, which puts a SIGINT handler of its own in place.
    stopSignals = std::make_unique<StopSignals>();
    stopSignals->watch ([this] (int signalNumber)
                        {
                            if (mainWindow != nullptr)
                                mainWindow->stopBySignal (signalNumber, std::cerr); });
}

void Application::shutdown()
{
    stopSignals.reset();
    sizeHints.reset();

    if (mainWindow != nullptr)
    {
        delete mainWindow;
        mainWindow = nullptr;
    }
}
