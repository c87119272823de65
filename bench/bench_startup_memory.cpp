// What a user feels of the program itself: the time from launch to the main window shown,
// the peak resident memory of the window at rest and during an upload to the simulated
// pedal, and the size of the binary. Runs the real program on the current display (run it
// under xvfb-run) and drives it with xdotool, as a user's clicks would.
//
//   bench_startup_memory [path/to/firmflow] [launches]
//
// The first launch warms the caches and is not counted.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

const juce::String windowTitle ("Sofrex Vibrato version 1.0.05 - R1806");

/** The few Xlib calls needed to see a window appear, loaded as the toolkit loads them. */
class X11
{
public:
    X11()
    {
        if (! library.open ("libX11.so.6"))
            return;

        openDisplay = (OpenDisplay) library.getFunction ("XOpenDisplay");
        closeDisplay = (CloseDisplay) library.getFunction ("XCloseDisplay");
        defaultRootWindow = (DefaultRootWindow) library.getFunction ("XDefaultRootWindow");
        queryTree = (QueryTree) library.getFunction ("XQueryTree");
        getTextProperty = (GetTextProperty) library.getFunction ("XGetTextProperty");
        getWindowAttributes = (GetWindowAttributes) library.getFunction ("XGetWindowAttributes");
        xfree = (Free) library.getFunction ("XFree");

        // A window can go between listing it and asking for its name; Xlib's default handler
        // would end the benchmark for that.
        if (auto setErrorHandler = (SetErrorHandler) library.getFunction ("XSetErrorHandler"))
            setErrorHandler ([] (void*, void*) { return 0; });

        if (openDisplay != nullptr)
            display = openDisplay (nullptr);
    }

    ~X11()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }

    /**
        The window of that title, once it is viewable at its size and place; its top-left
        corner. The window is first mapped where the toolkit puts new windows, and centred at
        650 x 400 straight after.
    */
    bool findShownWindow (const juce::String& title, int& x, int& y)
    {
        unsigned long root = defaultRootWindow (display), parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        if (queryTree (display, root, &root, &parent, &children, &numChildren) == 0)
            return false;

        auto found = false;

        for (unsigned int i = numChildren; i > 0 && ! found; --i)
        {
            // The toolkit names its windows in UTF-8, which XFetchName does not return.
            TextProperty name {};

            if (getTextProperty (display, children[i - 1], &name, wmNameAtom) != 0 && name.value != nullptr)
            {
                if (title == juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems))
                {
                    Attributes attributes {};
                    found = getWindowAttributes (display, children[i - 1], &attributes) != 0 && attributes.map_state == isViewable
                            && attributes.width == 650 && attributes.height == 400 && (attributes.x != 0 || attributes.y != 0);
                    x = attributes.x;
                    y = attributes.y;
                }

                xfree (name.value);
            }
        }

        if (children != nullptr)
            xfree (children);

        return found;
    }

private:
    // XWindowAttributes as Xlib lays it out on 64-bit Linux.
    struct Attributes
    {
        int x, y, width, height, border_width, depth;
        void *visual;
        unsigned long root;
        int c_class, bit_gravity, win_gravity, backing_store;
        unsigned long backing_planes, backing_pixel;
        int save_under;
        unsigned long colormap;
        int map_installed, map_state;
        long all_event_masks, your_event_mask, do_not_propagate_mask;
        int override_redirect;
        void* screen;
    };

    struct TextProperty
    {
        unsigned char* value;
        unsigned long encoding;
        int format;
        unsigned long nitems;
    };

    static constexpr int isViewable = 2;
    static constexpr unsigned long wmNameAtom = 39; // XA_WM_NAME

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using DefaultRootWindow = unsigned long (*) (void*);
    using QueryTree = int (*) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
    using GetTextProperty = int (*) (void*, unsigned long, TextProperty*, unsigned long);
    using GetWindowAttributes = int (*) (void*, unsigned long, Attributes*);
    using Free = int (*) (void*);
    using SetErrorHandler = void* (*) (int (*) (void*, void*));

    juce::DynamicLibrary library;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    QueryTree queryTree = nullptr;
    GetTextProperty getTextProperty = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    Free xfree = nullptr;
    void* display = nullptr;
};

/** The program running with the simulated pedal offered; killed if still running at the end. */
class Program
{
public:
    explicit Program (const juce::String& path)
    {
        const char* argv[] = { path.toRawUTF8(), "--simulate", nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        launched = Clock::now();

        if (posix_spawn (&pid, path.toRawUTF8(), &actions, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~Program()
    {
        if (pid > 0 && ! ended (0))
        {
            ::kill (pid, SIGKILL);
            ended (5000);
        }
    }

    /** True once the program has ended, waiting up to ms for it. */
    bool ended (int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (ms);

        do
        {
            int status = 0;

            if (hasEnded || waitpid (pid, &status, WNOHANG) == pid)
                return hasEnded = true;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        } while (Clock::now() < end);

        return false;
    }

    /** A line of /proc/<pid>/status in kB, e.g. "VmHWM". */
    long statusKb (const char* field) const
    {
        for (auto line : juce::StringArray::fromLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString()))
            if (line.startsWith (juce::String (field) + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return -1;
    }

    /** Whether a thread of that name runs in the program (names are cut to 15 characters). */
    bool hasThread (const juce::String& name) const
    {
        for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name.substring (0, 15))
                return true;

        return false;
    }

    pid_t pid = 0;
    Clock::time_point launched;

private:
    bool hasEnded = false;
};

void xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;

    if (process.start (command))
        process.waitForProcessToFinish (5000);
}

void click (int windowX, int windowY, int x, int y)
{
    xdotool ({ "mousemove", juce::String (windowX + x), juce::String (windowY + y), "click", "1" });
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

juce::String sizeOf (const juce::File& binary)
{
    juce::ChildProcess size;

    if (! size.start (juce::StringArray { "size", binary.getFullPathName() }))
        return "?";

    // "   text    data     bss     dec     hex filename" and one line of figures.
    auto figures = juce::StringArray::fromTokens (juce::StringArray::fromLines (size.readAllProcessOutput())[1], false);
    figures.removeEmptyStrings();
    return "text " + juce::String (figures[0].getLargeIntValue() / 1024) + " KiB, data "
           + juce::String ((figures[1].getLargeIntValue() + 1023) / 1024) + " KiB, bss "
           + juce::String ((figures[2].getLargeIntValue() + 1023) / 1024) + " KiB";
}
} // namespace

int main (int argc, char* argv[])
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto program = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                  : self.getParentDirectory().getParentDirectory().getChildFile ("firmflow");
    const auto launches = argc > 2 ? juce::jmax (1, juce::String (argv[2]).getIntValue()) : 10;

    X11 x11;

    if (! program.existsAsFile() || ! x11.isOpen())
    {
        std::fprintf (stderr, "usage: %s [path/to/firmflow] [launches]; needs a display (run under xvfb-run) and xdotool\n", argv[0]);
        return 2;
    }

    std::printf ("binary %s\n", program.getFullPathName().toRawUTF8());
    std::printf ("binary size: %.1f MiB on disk; %s\n", (double) program.getSize() / (1024.0 * 1024.0), sizeOf (program).toRawUTF8());

    // Launch to window shown, and resident memory once it has settled.
    std::vector<double> startups, restHwm;

    for (int run = 0; run <= launches; ++run)
    {
        Program p (program.getFullPathName());
        int x = 0, y = 0;

        while (! x11.findShownWindow (windowTitle, x, y))
        {
            if (p.ended (0) || Clock::now() - p.launched > std::chrono::seconds (20))
            {
                std::fprintf (stderr, "the program showed no window (another instance running?)\n");
                return 1;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        const auto startup = Ms (Clock::now() - p.launched).count();
        std::this_thread::sleep_for (std::chrono::seconds (1));

        if (run > 0) // the first launch only warms the caches
        {
            startups.push_back (startup);
            restHwm.push_back ((double) p.statusKb ("VmHWM") / 1024.0);
        }

        click (x, y, 19, 16); // the close button

        if (! p.ended (5000))
            std::fprintf (stderr, "the program did not end after its close button\n");
    }

    std::printf ("start-up to the window shown, %d warm launches: median %.0f ms, min %.0f ms, max %.0f ms\n",
                 launches, median (startups), *std::min_element (startups.begin(), startups.end()),
                 *std::max_element (startups.begin(), startups.end()));
    std::printf ("peak resident memory at rest: median %.1f MiB, max %.1f MiB\n",
                 median (restHwm), *std::max_element (restHwm.begin(), restHwm.end()));

    // One upload of the built-in image to the simulated pedal, followed for 20 s.
    {
        Program p (program.getFullPathName());
        int x = 0, y = 0;

        while (! x11.findShownWindow (windowTitle, x, y))
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        const auto atRest = p.statusKb ("VmHWM");

        // Where the panel puts its widgets in the 650 x 400 window (26-pixel title bar).
        click (x, y, 325, 169); // the port selector
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        click (x, y, 99, 242); // "Simulated pedal"
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        click (x, y, 587, 259); // update
        std::this_thread::sleep_for (std::chrono::seconds (20));

        const auto duringUpload = p.statusKb ("VmHWM");
        const auto uploading = p.hasThread ("Protocol Thread");
        std::printf ("peak resident memory during an upload (20 s in): %.1f MiB (%.1f MiB before it)%s\n",
                     (double) duringUpload / 1024.0, (double) atRest / 1024.0,
                     uploading ? "" : " -- but no upload was running: the clicks missed");

        click (x, y, 19, 16);
        p.ended (5000);
    }

    return 0;
}
