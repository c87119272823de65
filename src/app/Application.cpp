#include "Application.h"

#include "MainWindow.h"
#include "ProgramIcon.h"
#include "WineRepaintWorkaround.h"

void Application::initialise (const juce::String& commandLine)
{
    WineRepaintWorkaround::startIfRunningUnderWine();
    mainWindow = new MainWindow (commandLine);
    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);

    // The title bar draws it at the font's height, the desktop's task bar at its own size.
    const auto icon = ProgramIcon::render (64);
    mainWindow->setIcon (icon);

    if (auto* peer = mainWindow->getPeer())
        peer->setIcon (icon);

    mainWindow->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);
}

void Application::shutdown()
{
    if (mainWindow != nullptr)
    {
        delete mainWindow;
        mainWindow = nullptr;
    }
}
