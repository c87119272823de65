#include "Application.h"

#include "MainWindow.h"
#include "WineRepaintWorkaround.h"

void Application::initialise (const juce::String& commandLine)
{
    WineRepaintWorkaround::startIfRunningUnderWine();
    mainWindow = new MainWindow (commandLine);
    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);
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
