// Renders every widget the look-and-feel draws, in its states, into one PNG:
//     LookAndFeelGallery [out.png]        (default: look-and-feel-gallery.png)
// Focused widgets, active title bars and the open drop-down list need a display (run it
// under xvfb-run); without one they are left out and the picture says so.

#include "app/window/MainWindow.h"
#include "lookandfeel/ColourScheme.h"
#include "lookandfeel/TemplateLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <functional>
#include <iostream>
#include <memory>
#include <typeinfo>

namespace
{
// A bare X server lacks window-manager atoms; without a handler the first X error ends the
// program, and the toolkit installs its own only inside a JUCEApplication. The toolkit loads
// libX11 itself, so reach the same library the same way.
int ignoreXErrors (void*, void*)
{
    // Xlib ignores the value a handler returns; coming back at all is what lets the program go on.
    return 0;
}

// The handler holds for the whole process. Plain pointers take the place of the Xlib types, so no
// X11 header is needed to build this.
void installXErrorHandler()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    // If the library or the symbol is not found, nothing is installed and the program carries on.
    // The handle is left open, so the library stays loaded for as long as the handler is in use.
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler (ignoreXErrors);
}

// Asks the toolkit's desktop, so it may only be called once the toolkit has been initialised.
bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Runs the message loop for about this long. It must be called on the message thread, and the
// toolkit offers it only in builds that permit modal loops.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Calls done before it looks at the clock, so a condition that already holds returns true without
// waiting, and even a timeout of 0 gives it one try. done runs again about every 10 ms, so it may
// also repeat a request, as the focus and activation callers do.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pump (10);
    }

    return true;
}

/** A window as the program builds them: the pale background, the blue title bar. */
class GalleryWindow final : public juce::DocumentWindow
{
public:
    // The last argument keeps the window off the desktop, so it can be built and painted without a
    // display. drawTitleBars puts it on the desktop only where it has to become active.
    GalleryWindow (const juce::String& title, bool buttonsOnLeft)
        : juce::DocumentWindow (title, ColourScheme::windowBackground, juce::DocumentWindow::allButtons, false)
    {
        setColour (TemplateLookAndFeel::titleBarColourId, ColourScheme::titleBar);
        // Set a second time because the base constructor takes the buttons but not the side they
        // go on.
        setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, buttonsOnLeft);
        // 440 wide lets two stand side by side on the canvas: from 12 to 452 and from 500 to 940,
        // out of 980.
        setSize (440, 58);
    }

    // The toolkit's own version asserts, since it expects each window to decide what closing
    // means. Here closing does nothing.
    void closeButtonPressed() override {}
};

/** The drawing surface: a grid of labelled cells. */
class Canvas
{
public:
    Canvas (int w, int h)
        : image (juce::Image::ARGB, w, h, true), g (image)
    {
        g.fillAll (ColourScheme::windowBackground);
    }

    // Takes 20 pixels: the text, then a thin line at y + 19. The sections start their widgets 40
    // below the heading, which leaves room for a label between the two.
    void heading (int y, const juce::String& text)
    {
        g.setColour (ColourScheme::titleBar);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText (text, 12, y, image.getWidth() - 24, 18, juce::Justification::centredLeft);
        g.setColour (ColourScheme::titleBar.withAlpha (0.25f));
        g.fillRect (12, y + 19, image.getWidth() - 24, 1);
    }

    // 14 pixels high. Callers mostly place it 16 above a widget, so that it ends 2 pixels short of
    // it.
    void label (int x, int y, const juce::String& text, int w = 140)
    {
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.setFont (12.0f);
        g.drawText (text, x, y, w, 14, juce::Justification::centredLeft);
    }

    // Tells in the picture itself that a state is missing or could not be reached.
    void note (int x, int y, const juce::String& text)
    {
        g.setColour (juce::Colours::darkred);
        g.setFont (12.0f);
        g.drawText (text, x, y, 400, 14, juce::Justification::centredLeft);
    }

    /** Paints a component (and its children) with its top-left at (x, y). */
    void component (juce::Component& c, int x, int y, bool ignoreAlpha = false)
    {
        // Puts origin and clip back on return; otherwise each later cell would be shifted and cut
        // by this one.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        g.reduceClipRegion (c.getLocalBounds()); // a component fills all it is given
        // With ignoreAlpha the component is painted at full strength, whatever transparency it has
        // at the moment.
        c.paintEntireComponent (g, ignoreAlpha);
    }

    /** Runs a drawing call within a w x h cell at (x, y), optionally magnified. */
    void draw (juce::Rectangle<int> cell, const std::function<void (juce::Graphics&)>& paint, float scale = 1.0f)
    {
        // The order matters. The origin is set before the scale, so the cell's position is not
        // magnified; the clip comes after it, so the size is given in unscaled units. A 23 x 26
        // cell at scale 3 covers 69 x 78 pixels.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (cell.getPosition());
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (juce::Rectangle<int> (cell.getWidth(), cell.getHeight()));
        paint (g);
    }

    // Must stay declared before g, which is built on it: members are initialised in the order of
    // their declaration.
    juce::Image image;
    juce::Graphics g;
};

/** Holds components on the screen so that they can take keyboard focus or open a list. */
class ScreenHost
{
public:
    // Stands clear of the title-bar windows, which open at (60, 60) and are 440 wide, so neither
    // covers the other.
    ScreenHost()
    {
        host.setSize (480, 200);
        host.setTopLeftPosition (700, 500);
    }

    // The host does not own its children; they are only detached here, not deleted.
    ~ScreenHost()
    {
        host.removeAllChildren();

        if (host.isOnDesktop())
            host.removeFromDesktop();
    }

    // c stays the caller's. A component that is destroyed leaves its parent by itself, so a local
    // one may simply go out of scope.
    void add (juce::Component& c)
    {
        host.addAndMakeVisible (c);

        // Only a component that is showing can take the focus, so the host goes on the desktop
        // with the first one added and stays there for the rest.
        if (! host.isOnDesktop())
        {
            host.addToDesktop (0);
            host.setVisible (true);
            host.toFront (true);
        }
    }

    // The window system may hand over the focus some time after it is asked for, so the request is
    // repeated until it holds or the time runs out. Focus on a child of c does not count.
    bool focus (juce::Component& c)
    {
        return pumpUntil ([&c]
                          {
                              c.grabKeyboardFocus();
                              return c.hasKeyboardFocus (false); });
    }

    juce::Component host;
};

//==============================================================================
void drawTitleBars (Canvas& canvas, int top, bool display)
{
    canvas.heading (top, "Title bars: the title-bar blue shading to the window background; glass close, minimise and maximise");

    // Two by two: active on the left and inactive on the right, with the buttons on the left side
    // in the upper row and on the right side in the lower.
    const struct
    {
        bool onLeft;
        bool active;
        int x, y;
    } bars[] = { { true, true, 12, top + 40 }, { true, false, 500, top + 40 }, { false, true, 12, top + 120 }, { false, false, 500, top + 120 } };

    for (const auto& bar : bars)
    {
        GalleryWindow window ("Sofrex Vibrato version 1.0.05 - R1806", bar.onLeft);
        const auto where = juce::String (bar.onLeft ? "buttons on the left" : "buttons on the right");
        bool active = false;

        if (bar.active && display)
        {
            window.setTopLeftPosition (60, 60);
            window.addToDesktop();
            window.setVisible (true);
            window.toFront (true);
            // Keeps what was reached, not what was asked for, so the label below describes the bar
            // as it is really painted.
            active = pumpUntil ([&window]
                                {
                                    window.grabKeyboardFocus();
                                    return window.isActiveWindow(); });
        }

        canvas.label (bar.x, bar.y - 16, juce::String (active ? "active" : "inactive") + ", " + where, 300);
        canvas.component (window, bar.x, bar.y);

        if (bar.active && ! active)
            canvas.note (bar.x + 200, bar.y - 16, display ? "(could not activate)" : "(active needs a display)");

        if (window.isOnDesktop())
            window.removeFromDesktop();
    }
}

/** A title-bar button at its size in the program, drawn three times as large. */
void drawWindowButton (Canvas& canvas, juce::Button& button, int x, int y)
{
    // Three times 23 is 69, so the caller's step of 72 leaves 3 pixels between buttons.
    button.setSize (23, 26);
    canvas.draw (
        { x, y, 23, 26 }, [&button] (juce::Graphics& g)
        { button.paintEntireComponent (g, false); },
        3.0f);
}

void drawWindowButtons (Canvas& canvas, TemplateLookAndFeel& lf, int top)
{
    canvas.heading (top, "Window buttons, three times their size: idle, hovered, pressed, disabled; maximise toggled (full screen)");

    const struct
    {
        int type;
        const char* name;
    } types[] = { { juce::DocumentWindow::closeButton, "close" },
                  { juce::DocumentWindow::minimiseButton, "minimise" },
                  { juce::DocumentWindow::maximiseButton, "maximise" } };

    const struct
    {
        const char* name;
        juce::Button::ButtonState state;
        bool enabled;
        bool toggled;
    } states[] = { { "idle", juce::Button::buttonNormal, true, false },
                   { "hovered", juce::Button::buttonOver, true, false },
                   { "pressed", juce::Button::buttonDown, true, false },
                   { "disabled", juce::Button::buttonNormal, false, false } };

    // Each type takes 4 x 72 + 10 = 298 pixels, so the groups start at 12, 310 and 608 and the
    // toggled button at 906. That one ends at 975, just inside the canvas width of 980.
    int x = 12;
    const int y = top + 40;

    for (const auto& type : types)
    {
        canvas.label (x, y - 16, type.name);

        for (const auto& state : states)
        {
            // The look-and-feel hands over a new button that the caller owns.
            const std::unique_ptr<juce::Button> button (lf.createDocumentWindowButton (type.type));
            // Has to come before setState: a button works out its state anew when its enablement
            // changes, which would undo a state forced earlier.
            button->setEnabled (state.enabled);
            button->setState (state.state);
            drawWindowButton (canvas, *button, x, y);
            x += 72;
        }

        x += 10;
    }

    const std::unique_ptr<juce::Button> maximise (lf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    maximise->setToggleState (true, juce::dontSendNotification);
    canvas.label (x, y - 16, "toggled");
    drawWindowButton (canvas, *maximise, x, y);
}

/** A text button with the keyboard focus, where there is a display to hold it. */
void drawFocusedButton (Canvas& canvas, ScreenHost* screen, juce::TextButton& button, int x, int y, const juce::String& name)
{
    button.setSize (94, 30);
    canvas.label (x, y - 16, name);

    if (screen != nullptr)
    {
        // The button becomes a child of the host but is still painted on the canvas at (x, y); its
        // place inside the host has no effect on the picture.
        screen->add (button);
        screen->focus (button);
    }
    else
    {
        canvas.note (x, y + 32, "(needs a display)");
    }

    canvas.component (button, x, y);
}

void drawTextButtons (Canvas& canvas, int top, ScreenHost* screen)
{
    canvas.heading (top, "Text buttons: glass lozenges, a blue ring when focused; the update button, joined on its left, is square there");

    const int y = top + 40;
    // Seven buttons of 94 with gaps of 20 start at 12, 126 and so on up to 696, and the last ends
    // at 790.
    int x = 12;

    const struct
    {
        const char* name;
        juce::Button::ButtonState state;
        bool enabled;
    } states[] = { { "normal", juce::Button::buttonNormal, true },
                   { "hovered", juce::Button::buttonOver, true },
                   { "pressed", juce::Button::buttonDown, true },
                   { "disabled", juce::Button::buttonNormal, false } };

    for (const auto& state : states)
    {
        juce::TextButton button ("help");
        button.setSize (94, 30);
        button.setEnabled (state.enabled);
        button.setState (state.state);
        canvas.label (x, y - 16, state.name);
        canvas.component (button, x, y);
        x += 114;
    }

    {
        // The block ends this button's life, which takes it off the host before the update button
        // is added there.
        juce::TextButton button ("help");
        drawFocusedButton (canvas, screen, button, x, y, "focused");
        x += 114;
    }

    {
        juce::TextButton button ("on");
        button.setSize (94, 30);
        button.setClickingTogglesState (true);
        button.setToggleState (true, juce::dontSendNotification);
        canvas.label (x, y - 16, "toggled");
        canvas.component (button, x, y);
        x += 114;
    }

    {
        juce::TextButton update ("update");
        update.setConnectedEdges (juce::Button::ConnectedOnLeft);
        update.setColour (juce::TextButton::buttonColourId, juce::Colours::green);
        drawFocusedButton (canvas, screen, update, x, y, "update, focused");
        x += 114;
    }

    // The panel's bottom row: the progress bar ends where the update button begins.
    const int rowY = y + 64;
    const struct
    {
        const char* name;
        juce::Colour colour;
        bool enabled;
        double progress;
    } rows[] = { { "connected: green, enabled", juce::Colours::green, true, 0.35 },
                 { "no port: red, disabled", juce::Colours::red, false, 0.0 } };

    // A row is 300 + 94 = 394 wide, so with a step of 470 the second starts at 482 and ends at
    // 876.
    int rx = 12;
    for (const auto& row : rows)
    {
        // The progress bar keeps a reference to the number it shows, so it needs a variable that
        // can be changed and that outlives it; the table's entry is const.
        double value = row.progress;
        juce::ProgressBar bar (value);
        bar.setSize (300, 30);

        juce::TextButton update ("update");
        update.setSize (94, 30);
        update.setConnectedEdges (juce::Button::ConnectedOnLeft);
        update.setColour (juce::TextButton::buttonColourId, row.colour);
        update.setEnabled (row.enabled);

        canvas.label (rx, rowY - 16, row.name, 300);
        canvas.component (bar, rx, rowY);
        // Starts at the very pixel where the bar ends, so that a gap or an overlap at the joint
        // would show.
        canvas.component (update, rx + 300, rowY);
        rx += 470;
    }
}

void drawProgressBars (Canvas& canvas, int top)
{
    canvas.heading (top, "Progress bar: the light-grey glass fill, flat at both ends, never beyond the border");

    // Bars of 280 with a step of 310 leave gaps of 30; the third ends at 912.
    int x = 12;
    for (const double progress : { 0.0, 0.5, 1.0 })
    {
        // A copy that lives as long as the bar, which refers to it.
        double value = progress;
        juce::ProgressBar bar (value);
        bar.setSize (280, 30);
        canvas.label (x, top + 24, "progress " + juce::String (progress, 1));
        canvas.component (bar, x, top + 40);
        x += 310;
    }
}

void drawComboBoxes (Canvas& canvas, int top, ScreenHost* screen)
{
    canvas.heading (top, "Combo box: transparent drop-down button, only the arrows; its list striped every third row");

    // Item ids start at 1 because the toolkit keeps 0 for nothing selected. Selecting without a
    // notification is enough, as nobody listens to these boxes.
    const auto fill = [] (juce::ComboBox& box)
    {
        box.addItem ("(Disconnected)", 1);
        box.addItem ("Sofrex Vibrato MIDI 1", 2);
        box.addItem ("Midi Through Port-0", 3);
        box.addItem ("USB Audio Device MIDI 1", 4);
        box.setSelectedId (2, juce::dontSendNotification);
        box.setSize (260, 24);
    };

    const int y = top + 40;

    juce::ComboBox normal;
    fill (normal);
    canvas.label (12, y - 16, "normal");
    canvas.component (normal, 12, y);

    juce::ComboBox disabled;
    fill (disabled);
    disabled.setEnabled (false);
    canvas.label (12, y + 34, "disabled");
    canvas.component (disabled, 12, y + 50);

    juce::ComboBox focused;
    fill (focused);
    canvas.label (12, y + 84, "focused");

    if (screen != nullptr)
    {
        screen->add (focused);
        screen->focus (focused);
    }
    else
    {
        canvas.note (100, y + 84, "(needs a display)");
    }

    canvas.component (focused, 12, y + 100);

    // The list open under a box, as the toolkit shows it.
    canvas.label (320, y - 16, "with its list open", 300);
    juce::ComboBox open;
    fill (open);
    // Painted while the list is still closed; the list is added below it afterwards.
    canvas.component (open, 320, y);

    if (screen == nullptr)
    {
        canvas.note (320, y + 30, "(the open list needs a display)");
        return;
    }

    // The list can only open from a box that is showing, so the box goes on the screen first.
    screen->add (open);
    open.setTopLeftPosition (0, 120);
    open.showPopup();

    // The list is a window of its own on the desktop, not a child of the box, so it has to be
    // looked for and painted separately.
    juce::Component* list = nullptr;
    // The menu's class is private to the toolkit, so it is known only by a part of its type name.
    // Should the toolkit rename that class, the search would time out and the note below would
    // appear.
    pumpUntil ([&list]
               {
                   auto& desktop = juce::Desktop::getInstance();
                   for (int i = 0; i < desktop.getNumComponents(); ++i)
                       if (auto* c = desktop.getComponent (i))
                           if (juce::String (typeid (*c).name()).contains ("MenuWindow") && c->isVisible())
                               list = c;
                   return list != nullptr; });

    if (list != nullptr)
    {
        // Lets the messages that follow the opening run before the list is painted.
        pump (100);
        // Placed right under the box, which is 24 high, and painted with its transparency ignored.
        canvas.component (*list, 320, y + 24, true);
    }
    else
    {
        canvas.note (320, y + 30, "(the list did not open)");
    }

    // The list has to close before the box it belongs to is destroyed at the end of this function;
    // the short pump lets the closing be handled while the box still exists.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
}

void drawScrollingAndText (Canvas& canvas, int top, ScreenHost* screen)
{
    canvas.heading (top, "Scroll bars and text editors: the help text (read-only), an editable focused field, a disabled one");

    const int y = top + 40;

    // A scroll bar of the given size and range, labelled above where it is drawn.
    const auto drawScrollBar = [&canvas, y] (bool isVertical, double start, double size, int w, int h, int x, const juce::String& text, int labelWidth)
    {
        juce::ScrollBar bar (isVertical);
        // Otherwise a bar may hide itself according to its range.
        bar.setAutoHide (false);
        bar.setRangeLimits (0.0, 100.0);
        // The thumb covers start to start + size out of 0 to 100: the first bar shows 30 to 55,
        // the second 0 to 40 against its upper end, the third 50 to 80.
        bar.setCurrentRange (start, size);
        bar.setBounds (0, 0, w, h);
        canvas.label (x, y - 16, text, labelWidth);
        canvas.component (bar, x, y);
    };

    drawScrollBar (true, 30.0, 25.0, 18, 150, 12, "18 wide", 48);
    drawScrollBar (true, 0.0, 40.0, 15, 150, 60, "15 wide", 48);
    drawScrollBar (false, 50.0, 30.0, 190, 18, 110, "horizontal", 140);

    // Twelve lines are taller than the editor's 120 pixels as soon as a line takes more than 10,
    // which gives its scroll bar something to scroll.
    juce::String helpText;
    for (int line = 1; line <= 12; ++line)
        helpText << "Line " << line << " of a long read-only text, as in the help window.\n";

    juce::TextEditor help;
    help.setMultiLine (true);
    help.setReadOnly (true);
    help.setScrollbarsShown (true);
    help.setText (helpText);
    help.setBounds (0, 0, 300, 120);
    canvas.label (320, y - 16, "read-only (the help text)", 300);
    canvas.component (help, 320, y);

    juce::TextEditor field;
    field.setText ("editable, focused");
    field.setBounds (0, 0, 260, 26);
    canvas.label (650, y - 16, "editable and focused", 260);

    if (screen != nullptr)
    {
        screen->add (field);
        screen->focus (field);
    }
    else
    {
        canvas.note (650, y + 30, "(focus needs a display)");
    }

    canvas.component (field, 650, y);

    juce::TextEditor disabled;
    disabled.setText ("disabled: no outline");
    disabled.setEnabled (false);
    disabled.setBounds (0, 0, 260, 26);
    canvas.label (650, y + 48, "disabled", 260);
    canvas.component (disabled, 650, y + 64);
}

// Only the names are needed to paint the bar. The other two functions are there because the base
// class requires them, and no menu is opened here.
struct GalleryMenuModel final : public juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Help" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

void drawOthers (Canvas& canvas, TemplateLookAndFeel& lf, int top)
{
    canvas.heading (top, "Not shown by the program: tick boxes, sliders, a menu bar, a corner resizer, a tooltip");

    const int y = top + 40;
    int x = 12;

    const struct
    {
        const char* name;
        bool ticked, enabled;
        juce::Button::ButtonState state;
    } ticks[] = { { "off", false, true, juce::Button::buttonNormal },
                  { "on", true, true, juce::Button::buttonNormal },
                  { "hovered", true, true, juce::Button::buttonOver },
                  { "disabled", true, false, juce::Button::buttonNormal } };

    // These carry their name as their own text, so no label is drawn. Four of 100 end at 412,
    // clear of the vertical slider at 470.
    for (const auto& t : ticks)
    {
        juce::ToggleButton toggle (t.name);
        toggle.setSize (100, 24);
        toggle.setToggleState (t.ticked, juce::dontSendNotification);
        toggle.setEnabled (t.enabled);
        toggle.setState (t.state);
        canvas.component (toggle, x, y);
        x += 100;
    }

    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // The range goes before the value, because a slider limits a new value to the range it has at
    // that moment.
    bar.setRange (0.0, 1.0);
    bar.setValue (0.6);
    bar.setBounds (0, 0, 200, 22);
    canvas.label (12, y + 34, "bar slider");
    canvas.component (bar, 12, y + 50);

    juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    linear.setRange (0.0, 1.0);
    linear.setValue (0.3);
    linear.setBounds (0, 0, 200, 24);
    canvas.label (240, y + 34, "horizontal slider");
    canvas.component (linear, 240, y + 50);

    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setRange (0.0, 1.0);
    vertical.setValue (0.7);
    vertical.setBounds (0, 0, 24, 90);
    canvas.label (460, y - 16, "vertical");
    canvas.component (vertical, 470, y);

    GalleryMenuModel model;
    juce::MenuBarComponent menuBar (&model);
    menuBar.setBounds (0, 0, 200, 24);
    canvas.label (520, y - 16, "menu bar");
    canvas.component (menuBar, 520, y);
    // Takes the bar off the model's list of listeners while both still exist.
    menuBar.setModel (nullptr);

    canvas.label (740, y - 16, "corner resizer");
    // Called on the look-and-feel directly, with no component, so the size given to the call has
    // to match the cell.
    canvas.draw ({ 740, y, 24, 24 }, [&lf] (juce::Graphics& g)
                 { lf.drawCornerResizer (g, 24, 24, false, false); });

    canvas.label (520, y + 34, "tooltip", 200);
    // Drawn in the same way, as a real tooltip would need a window on the desktop.
    canvas.draw ({ 520, y + 50, 200, 24 }, [&lf] (juce::Graphics& g)
                 { lf.drawTooltip (g, "Choose the pedal's MIDI port", 200, 24); });
}

/** The window's question on closing during an update and a warning without a title, as the program shows them. */
void drawMessageBoxes (Canvas& canvas, int top, bool display)
{
    canvas.heading (top, "Question and message boxes");

    if (! display)
    {
        canvas.note (12, top + 40, "needs a display: a box asks the window system about other windows as it is built");
        return;
    }

    // Built by the default look-and-feel, which main has set to the one under test, and owned
    // here. The texts come from MainWindow, so the picture follows the program when they change.
    std::unique_ptr<juce::AlertWindow> question (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        MainWindow::closeQuestionTitle,
        MainWindow::closeQuestionText,
        {},
        {},
        {},
        juce::MessageBoxIconType::WarningIcon,
        0,
        nullptr));
    // The window is made with no buttons, hence the count of 0 above, and gets its two here; the
    // numbers are the results they would return.
    question->addButton (MainWindow::keepUpdatingButton, 0);
    question->addButton (MainWindow::stopAndCloseButton, 1);

    std::unique_ptr<juce::AlertWindow> warning (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        {}, "Please select an output device:", "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));

    // The boxes are only painted, never shown or run, so no answer is waited for. The second
    // starts 12 pixels after the first ends, whatever width its text gives it.
    canvas.component (*question, 12, top + 40);
    canvas.component (*warning, 24 + question->getWidth(), top + 40);
}
} // namespace

int main (int argc, char** argv)
{
    // Comes before the toolkit starts, so that errors are caught from its first contact with the X
    // server.
    installXErrorHandler();

    // A relative name is taken from the current folder, an absolute path as it is.
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "look-and-feel-gallery.png");

    {
        // Declared first in the block so that it is destroyed last: the look-and-feel, the canvas
        // and the components need the toolkit until they are gone.
        const juce::ScopedJuceInitialiser_GUI gui;

        TemplateLookAndFeel lf;
        juce::LookAndFeel::setDefaultLookAndFeel (&lf);

        const bool display = haveDisplay();
        // Without a display this stays null, which is how the drawing functions know that they
        // must leave out the focus and the open list.
        auto screen = display ? std::make_unique<ScreenHost>() : nullptr;

        // The positions below are fixed by hand, so a section that grows must push down those
        // after it. The title bars, for example, start at 10 and their lower row ends at 10 + 120
        // + 58 = 188, just before the next section at 190.
        Canvas canvas (980, 1400);
        drawTitleBars (canvas, 10, display);
        drawWindowButtons (canvas, lf, 190);
        drawTextButtons (canvas, 330, screen.get());
        drawProgressBars (canvas, 480);
        drawComboBoxes (canvas, 570, screen.get());
        drawScrollingAndText (canvas, 780, screen.get());
        drawOthers (canvas, lf, 990);
        drawMessageBoxes (canvas, 1140, display);

        // Takes the host window off the desktop while the toolkit and the look-and-feel are still
        // there.
        screen.reset();

        if (auto* modal = juce::ModalComponentManager::getInstance())
            modal->cancelAllModalComponents();

        // Lets the closing of windows and menus finish before the look-and-feel they may still use
        // is withdrawn.
        pump (50);
        // The toolkit holds only a pointer to lf, so it has to be cleared before lf is destroyed
        // at the end of the block.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        // The stream would open an existing file at its end and add to it, leaving the old picture
        // in front of the new one.
        output.deleteFile();
        juce::FileOutputStream stream (output);
        juce::PNGImageFormat png;

        // The stream is tested first, so nothing is written to a file that did not open; either
        // failure ends the program with 1.
        if (! stream.openedOk() || ! png.writeImageToStream (canvas.image, stream))
        {
            std::cerr << "could not write " << output.getFullPathName() << "\n";
            return 1;
        }

        std::cout << "wrote " << output.getFullPathName() << " (" << canvas.image.getWidth() << " x "
                  << canvas.image.getHeight() << (display ? "" : ", without a display: focused and active states left out") << ")\n";
    }

    return 0;
}
