#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    How large the windows are drawn: the desktop's scale where the toolkit finds one, else the
    one a desktop publishes only for its own programs (GDK_SCALE, the X resource Xft.dpi), and
    FIRMFLOW_SCALE over all of them. The windows' logical sizes and layout stay as they are;
    the toolkit's global scale makes up the difference. Message thread.
*/
class DesktopScale final
{
public:
    /** Where the chosen scale came from. */
    enum class Source
    {
        none, // nothing published: 1
        toolkit, // the desktop's scale as the toolkit reads it (GNOME's, the screen's DPI...)
        firmflowScale,
        gdkScale,
        xftDpi
    };

    /** What the chooser is given: the toolkit's reading and the published settings, as found. */
    struct Readings
    {
        double toolkitScale = 1.0;
        juce::String firmflowScale; // FIRMFLOW_SCALE, as set; empty when not
        juce::String gdkScale; // GDK_SCALE
        juce::String resources; // the X server's resource database, as xrdb -query prints it
    };

    struct Choice
    {
        double scale = 1.0; // the windows' whole scale, the toolkit's part included
        Source source = Source::none;
        juce::String warning; // a setting that was ignored, and why; empty when none was
    };

    /** The lowest and highest scales taken from a setting; a desktop's reading below 1 counts as 1. */
    static constexpr double smallest = 1.0;
    static constexpr double largest = 4.0;

    static Choice choose (const Readings& readings);

    /** The toolkit's scale and the settings of this process and its display. */
    static Readings read();

    /** The Xft.dpi in a resource database, as a scale (144: 1.5); nothing when it is not set or not a number. */
    static std::optional<double> scaleOfXftDpi (const juce::String& resources);

    /**
        Chooses and sets the toolkit's global scale so that the windows are drawn at the chosen
        scale; says a warning on the error output. Call before the first window is made.
    */
    static Choice apply (std::ostream& errors);

    /** The factor from the windows' logical sizes to the screen's pixels, once a window is on it. */
    static double ofWindow (const juce::Component& window);

private:
    DesktopScale() = delete;
};
