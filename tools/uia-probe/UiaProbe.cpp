// uia-probe: prints what UI Automation (and MSAA) sees of a running window's
// accessibility tree, one line per element, as a screen reader's client would ask for it.
//
//   uia-probe.exe [title prefix, default "Sofrex Vibrato"] [seconds to wait for it, default 60]
//
// Built for Windows (mingw) and meant to run under wine as well, whose uiautomationcore has
// the flat node functions (UiaNodeFromHandle, UiaNavigate, UiaGetPropertyValue) but no
// IUIAutomation client. Every route is tried and reported with the HRESULT it gave, so that
// where one stops the others still say what the program's providers answer:
//
//   1. UiaHostProviderFromHwnd's provider, asked directly
//   2. WM_GETOBJECT with UiaRootObjectId + ObjectFromLresult, the provider asked directly
//      and walked with IRawElementProviderFragment::Navigate
//   3. MSAA: AccessibleObjectFromWindow(OBJID_CLIENT) walked with AccessibleChildren, and
//      UiaProviderFromIAccessible on it
//   4. UiaNodeFromHandle + UiaNavigate (true condition, raw view) + UiaGetPropertyValue
//
// The uiautomationcore functions are looked up at run time: mingw ships no import library
// for them, and its uiautomationcoreapi.h declares few of them and does not compile as C++
// (a parameter is named "new"), so what is needed of it is declared here.

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <uiautomationcore.h>
#include <uiautomationclient.h>

// IID_IAccessible is not used: mingw's liboleacc.a gives it as an import thunk, whose
// bytes would be taken for the IID; __uuidof(IAccessible) is the value itself.

#include <cstdio>
#include <cstdarg>
#include <string>

namespace
{
// ---- declarations of uiautomationcoreapi.h

DECLARE_HANDLE (HUIANODE);
// The object id sent as lParam of WM_GETOBJECT; a window with a UIA provider answers this one,
// while ids such as OBJID_CLIENT ask for its MSAA object.
constexpr LONG UiaRootObjectId = -25;

// The values, like those of the two enums below, are read by uiautomationcore.dll as plain ints,
// so they may not be renumbered.
enum ProbeConditionType
{
    ProbeConditionType_True = 0,
    ProbeConditionType_False = 1,
};

// Passed by address to UiaNavigate, so its layout has to stay the one the library expects. A true
// condition has no operands, which is why the type number alone is enough.
struct ProbeUiaCondition
{
    int conditionType;
};

enum ProbeTreeScope
{
    ProbeTreeScope_Element = 0x1,
};

enum ProbeAutomationElementMode
{
    ProbeAutomationElementMode_None = 0,
    ProbeAutomationElementMode_Full = 1,
};

// Also read by the library through a pointer: the order and types of the fields are part of the
// call's binary interface. The arrays may be null when their counts are 0, as navigate leaves
// them.
struct ProbeUiaCacheRequest
{
    ProbeUiaCondition* viewCondition;
    int scope;
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    // With Full, the answer carries a live node that can be navigated from and asked for
    // properties; with None it would hold cached data only, and walkNode could not go on from it.
    int automationElementMode;
};

using UiaNodeFromHandleFn = HRESULT (WINAPI*) (HWND, HUIANODE*);
using UiaNodeFromProviderFn = HRESULT (WINAPI*) (IRawElementProviderSimple*, HUIANODE*);
using UiaGetPropertyValueFn = HRESULT (WINAPI*) (HUIANODE, PROPERTYID, VARIANT*);
using UiaNavigateFn = HRESULT (WINAPI*) (HUIANODE, NavigateDirection, ProbeUiaCondition*, ProbeUiaCacheRequest*,
                                         SAFEARRAY**, BSTR*);
using UiaHUiaNodeFromVariantFn = HRESULT (WINAPI*) (VARIANT*, HUIANODE*);
using UiaNodeReleaseFn = BOOL (WINAPI*) (HUIANODE);
using UiaHostProviderFromHwndFn = HRESULT (WINAPI*) (HWND, IRawElementProviderSimple**);
using UiaGetReservedNotSupportedValueFn = HRESULT (WINAPI*) (IUnknown**);
using UiaProviderFromIAccessibleFn = HRESULT (WINAPI*) (IAccessible*, long, DWORD, IRawElementProviderSimple**);

// Filled by load in main before the first route thread starts and only read afterwards, so it
// needs no lock. A member stays null when the DLL did not load or lacks the export.
struct Uia
{
    UiaNodeFromHandleFn nodeFromHandle = nullptr;
    UiaNodeFromProviderFn nodeFromProvider = nullptr;
    UiaGetPropertyValueFn getPropertyValue = nullptr;
    UiaNavigateFn navigate = nullptr;
    UiaHUiaNodeFromVariantFn nodeFromVariant = nullptr;
    UiaNodeReleaseFn nodeRelease = nullptr;
    UiaHostProviderFromHwndFn hostProviderFromHwnd = nullptr;
    UiaGetReservedNotSupportedValueFn reservedNotSupported = nullptr;
    UiaProviderFromIAccessibleFn providerFromIAccessible = nullptr;
};

Uia uia;
// Compared by address in variantText, never called. It stays null when the marker could not be
// fetched, and such values then print as "(object)".
IUnknown* notSupported = nullptr; // UIA's "this property is not supported" marker

constexpr PROPERTYID fullDescriptionPropertyId = 30159; // newer than mingw's header

// Elements and depth are capped, so that a provider which loops cannot keep the probe going.
constexpr int maxDepth = 24;
constexpr int maxElements = 400;

// ---- output: UTF-8 lines, flushed at once, so that a hang or crash still shows how far it got

void say (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    // Text that comes from the probed program has to be passed as an argument for %s, not as the
    // format: a name like "50% wet" would otherwise be read as a conversion.
    std::vfprintf (stdout, format, args);
    va_end (args);
    std::fflush (stdout);
}

// Gives UTF-8 for a terminated string (length -1) or for a counted one such as a BSTR. Null, a
// count of 0 and a failed conversion all give an empty string.
std::string utf8 (const wchar_t* text, int length = -1)
{
    if (text == nullptr)
        return {};
    // The first call only measures. For L"é" with length -1 it returns 3, two bytes for the letter
    // and one for the terminator, which is dropped again below; with length 1 it returns 2 and
    // nothing is dropped.
    const int bytes = WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out ((size_t) bytes, '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    if (length < 0 && ! out.empty())
        out.pop_back(); // the terminator counted when length is -1
    return out;
}

// Escapes line breaks and quotes, so that a multi-line help text still takes one output line and
// the end of each value can be seen.
std::string quoted (const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

// Always eight digits, so E_FAIL reads 0x80004005 and S_OK reads 0x00000000. The cast keeps a
// negative HRESULT from being passed as a signed value to %lx.
std::string hex (HRESULT hr)
{
    char text[32];
    std::snprintf (text, sizeof text, "0x%08lx", (unsigned long) hr);
    return text;
}

// ---- a watchdog: each route runs on a thread of its own; one whose current call does not
// return is reported and left behind, and the next route starts

volatile LONG stepNumber = 0;
// Only the pointer is kept, and the watchdog or the crash handler may read it from another point
// in time, so step has to be given strings that live as long as the program, such as literals.
const char* volatile stepName = "start";
constexpr DWORD stepTimeoutMs = 20000;

// To be called just before each call into foreign code that might block. The number, not the name,
// shows progress: reading "name" of one element and then of the next gives the same text but two
// different numbers.
void step (const char* name)
{
    stepName = name;
    InterlockedIncrement (&stepNumber);
}

struct Route
{
    void (*run) (HWND);
    HWND window;
};

// Thread entry for runGuarded. Each route thread enters the multithreaded apartment by itself,
// since COM is initialised per thread; a failure is reported, but the route still runs so that its
// own calls can show what they return.
DWORD WINAPI runRoute (void* context)
{
    auto* route = static_cast<Route*> (context);
    const HRESULT hr = CoInitializeEx (nullptr, COINIT_MULTITHREADED);
    if (FAILED (hr))
        say ("  CoInitializeEx on the route's thread -> hr 0x%08lx\n", (unsigned long) hr);
    // Both members are read before the route is entered, so a route that hangs later does not
    // depend on the shared Route, which the next runGuarded overwrites.
    route->run (route->window);
    return 0;
}

// Returns false when the route hung (its thread is then still blocked in that call).
bool runGuarded (void (*run) (HWND), HWND window)
{
    static Route route; // outlives a thread left hanging
    route = { run, window };
    step ("starting a route");
    HANDLE thread = CreateThread (nullptr, 0, runRoute, &route, 0, nullptr);
    // No step number equals -1, so the first timeout can only record where the route is and never
    // reports a hang.
    LONG seen = -1;
    for (;;)
    {
        // Returns as soon as the thread ends; the timeout only sets how often progress is looked
        // at. A long route is fine as long as its steps keep changing.
        if (WaitForSingleObject (thread, stepTimeoutMs) == WAIT_OBJECT_0)
        {
            CloseHandle (thread);
            return true;
        }
        const LONG now = stepNumber;
        // A hang is two looks, 20 s apart, with the same step number. A call that blocks 5 s into
        // a wait is first recorded at 20 s and reported at 40 s, so it has then been stuck for 35
        // s; the time printed is the least it can be.
        if (now == seen)
        {
            say ("  HANG: no return from %s in %lu s; the route is left there\n", stepName, stepTimeoutMs / 1000);
            // This closes the handle only; the thread itself keeps running. It is not terminated,
            // as that could leave locks held that the following routes need.
            CloseHandle (thread);
            return false;
        }
        seen = now;
    }
}

// Runs for an exception nobody handled, on whichever thread raised it. It ends the whole process
// with code 4, so no further routes are tried; the lines printed before it have already been
// flushed.
LONG WINAPI onCrash (EXCEPTION_POINTERS* info)
{
    say ("CRASH: exception 0x%08lx at %p during %s\n", info->ExceptionRecord->ExceptionCode,
         info->ExceptionRecord->ExceptionAddress, stepName);
    ExitProcess (4);
}

// ---- names for the numbers

const char* controlTypeName (int id)
{
    // The order is significant: entry n names control type 50000 + n. A new name can only go at
    // the end, or all names after it shift.
    static const char* const names[] = {
        "Button", "Calendar", "CheckBox", "ComboBox", "Edit", "Hyperlink", "Image", "ListItem", "List",
        "Menu", "MenuBar", "MenuItem", "ProgressBar", "RadioButton", "ScrollBar", "Slider", "Spinner",
        "StatusBar", "Tab", "TabItem", "Text", "ToolBar", "ToolTip", "Tree", "TreeItem", "Custom", "Group",
        "Thumb", "DataGrid", "DataItem", "Document", "SplitButton", "Window", "Pane", "Header",
        "HeaderItem", "Table", "TitleBar", "Separator", "SemanticZoom", "AppBar",
    };
    // For example 50015 gives index 15, "Slider". Ids below 50000 or past the last entry give
    // null, and the caller prints the number instead.
    const int index = id - 50000;
    if (index >= 0 && index < (int) (sizeof names / sizeof names[0]))
        return names[index];
    return nullptr;
}

// Turns a property value into text without taking it over; the caller still has to clear the
// variant. Types without a case of their own are shown by number, so an unexpected answer remains
// visible.
std::string variantText (VARIANT& v, bool isControlType = false)
{
    char number[64];
    switch (V_VT (&v))
    {
        case VT_EMPTY:
            return "(empty)";
        case VT_BSTR:
            // The length is taken from the BSTR itself, so embedded zero characters do not cut the
            // text short. A null BSTR is a valid empty string and prints as "".
            return quoted (utf8 (V_BSTR (&v), (int) SysStringLen (V_BSTR (&v))));
        case VT_BOOL:
            return V_BOOL (&v) ? "yes" : "no";
        case VT_I4:
            // Only the control type property is translated, since any other integer in the same
            // range would otherwise be printed as a role. An id without a name falls through to
            // the number.
            if (isControlType)
            {
                if (const char* name = controlTypeName (V_I4 (&v)))
                    return name;
            }
            std::snprintf (number, sizeof number, "%ld", (long) V_I4 (&v));
            return number;
        case VT_R8:
            std::snprintf (number, sizeof number, "%g", V_R8 (&v));
            return number;
        case VT_UNKNOWN:
            // UIA answers an unsupported property with one reserved object, so comparing the
            // pointer is enough to tell it from a real object value.
            if (V_UNKNOWN (&v) != nullptr && V_UNKNOWN (&v) == notSupported)
                return "(not supported)";
            return "(object)";
        default:
            std::snprintf (number, sizeof number, "(variant type %d)", (int) V_VT (&v));
            return number;
    }
}

struct Field
{
    const char* label;
    PROPERTYID id;
};

// The order here is the order of the columns in each line. Adding an entry is enough to have
// routes 1, 2, 3b and 4 print it; the MSAA walk builds its line separately.
const Field fields[] = {
    { "name", UIA_NamePropertyId },
    { "role", UIA_ControlTypePropertyId },
    { "enabled", UIA_IsEnabledPropertyId },
    { "help", UIA_HelpTextPropertyId },
    { "description", fullDescriptionPropertyId },
    { "value", UIA_ValueValuePropertyId },
    { "range", UIA_RangeValueValuePropertyId },
};

// Reads one property through the given getter and gives it as text, or the failing HRESULT.
template <typename Getter>
std::string propertyText (const Field& field, Getter&& get)
{
    VARIANT v;
    VariantInit (&v);
    const HRESULT hr = get (field.id, &v);
    // The text is built before the variant is cleared, because variantText reads the BSTR or
    // object that VariantClear frees.
    std::string text = FAILED (hr) ? "(hr " + hex (hr) + ")" : variantText (v, field.id == UIA_ControlTypePropertyId);
    VariantClear (&v);
    return text;
}

template <typename Getter>
void printElement (int depth, Getter&& get)
{
    // Shared by the provider and node walks, which differ only in the getter they pass. It takes
    // any callable of (PROPERTYID, VARIANT*) that returns an HRESULT, and indents two spaces per
    // level.
    std::string line (size_t (depth * 2), ' ');
    line += "[" + std::to_string (depth) + "]";
    for (const auto& field : fields)
    {
        // Each property counts as a step, so a slow element is not mistaken for a hang. The line
        // is printed only when complete; if a getter blocks, the HANG message names the property
        // instead.
        step (field.label);
        line += std::string (" ") + field.label + "=" + propertyText (field, get);
    }
    say ("%s\n", line.c_str());
}

// ---- route 4: the node functions

int nodeElements = 0;

// Returns the neighbouring node, which the caller has to release with nodeRelease, or null. Null
// stands for both "no such element" and a failure; the failure is printed here, so the walk can
// simply stop at null.
HUIANODE navigate (HUIANODE node, NavigateDirection direction, const char* what)
{
    ProbeUiaCondition trueCondition { ProbeConditionType_True };
    // Nothing is prefetched: the request holds no properties or patterns and covers only the
    // element itself. The true condition as view gives the raw tree, with no elements filtered
    // out.
    ProbeUiaCacheRequest request { &trueCondition, ProbeTreeScope_Element, nullptr, 0, nullptr, 0,
                                   ProbeAutomationElementMode_Full };
    SAFEARRAY* data = nullptr;
    BSTR tree = nullptr;
    step (what);
    const HRESULT hr = uia.navigate (node, direction, &trueCondition, &request, &data, &tree);
    // Freed before the result is checked, so the early returns below do not leak it.
    if (tree != nullptr)
        SysFreeString (tree);
    if (FAILED (hr))
    {
        say ("  UiaNavigate(%s) -> hr %s\n", what, hex (hr).c_str());
        return nullptr;
    }
    if (data == nullptr)
        return nullptr; // no such element

    HUIANODE found = nullptr;
    // UiaNavigate answers with a two-dimensional array whose first cell holds the node; hence two
    // indices, both 0.
    LONG index[2] = { 0, 0 };
    VARIANT v;
    VariantInit (&v);
    HRESULT got = SafeArrayGetElement (data, index, &v);
    if (SUCCEEDED (got))
        got = uia.nodeFromVariant (&v, &found);
    if (FAILED (got))
        say ("  UiaNavigate(%s) -> S_OK, but its node could not be read: hr %s\n", what, hex (got).c_str());
    // SafeArrayGetElement made a copy, so the variant and the array are each released. The handle
    // in found is separate from both and stays usable.
    VariantClear (&v);
    SafeArrayDestroy (data);
    return found;
}

void walkNode (HUIANODE node, int depth)
{
    // Counts before testing, so that this also works as the stop signal: once the count passes
    // maxElements, the loops in all callers up the recursion end as well.
    if (++nodeElements > maxElements)
        return;
    printElement (depth, [node] (PROPERTYID id, VARIANT* v) { return uia.getPropertyValue (node, id, v); });
    // An element at depth 24 is still printed, but its children are not asked for.
    if (depth >= maxDepth)
        return;
    HUIANODE child = navigate (node, NavigateDirection_FirstChild, "UiaNavigate(FirstChild)");
    while (child != nullptr && nodeElements <= maxElements)
    {
        walkNode (child, depth + 1);
        // The next sibling is reached from the current child, so the child may be released only
        // after this call.
        HUIANODE next = navigate (child, NavigateDirection_NextSibling, "UiaNavigate(NextSibling)");
        uia.nodeRelease (child);
        child = next;
    }
    // Non-null here means the element cap ended the loop while a sibling was already fetched; it
    // still has to be released.
    if (child != nullptr)
        uia.nodeRelease (child);
}

void routeNodes (HWND window)
{
    say ("\n== 4. UiaNodeFromHandle + UiaNavigate (true condition) + UiaGetPropertyValue\n");
    if (uia.nodeFromHandle == nullptr || uia.navigate == nullptr || uia.getPropertyValue == nullptr
        || uia.nodeFromVariant == nullptr || uia.nodeRelease == nullptr)
    {
        say ("  not exported by uiautomationcore.dll\n");
        return;
    }
    HUIANODE root = nullptr;
    step ("UiaNodeFromHandle");
    const HRESULT hr = uia.nodeFromHandle (window, &root);
    say ("  UiaNodeFromHandle -> hr %s, node %p\n", hex (hr).c_str(), (void*) root);
    if (FAILED (hr) || root == nullptr)
        return;
    // The root is lent to walkNode, which releases only the nodes it obtained itself; the root is
    // released here.
    walkNode (root, 0);
    say ("  %d element(s)\n", nodeElements);
    uia.nodeRelease (root);
}

// ---- routes 1 and 2: a provider asked directly

int providerElements = 0;

void printProvider (IRawElementProviderSimple* provider, int depth)
{
    printElement (depth, [provider] (PROPERTYID id, VARIANT* v) { return provider->GetPropertyValue (id, v); });
}

// Does for provider fragments what walkNode does for nodes, calling the interface directly. The
// fragment is borrowed; each child reference that Navigate hands out is released in the loop.
void walkFragment (IRawElementProviderFragment* fragment, int depth)
{
    // The element that passes the cap is counted but not printed, so a total of 401 means that the
    // walk was cut short.
    if (++providerElements > maxElements)
        return;
    IRawElementProviderSimple* simple = nullptr;
    step ("QueryInterface(IRawElementProviderSimple)");
    HRESULT hr = fragment->QueryInterface (__uuidof (IRawElementProviderSimple), (void**) &simple);
    if (FAILED (hr))
    {
        // Without the simple interface there are no properties to print, and the fragment's
        // children are skipped too. The %*s with an empty string pads by depth * 2, for instance 6
        // spaces at depth 3.
        say ("%*s[%d] QueryInterface(IRawElementProviderSimple) -> hr %s\n", depth * 2, "", depth, hex (hr).c_str());
        return;
    }
    printProvider (simple, depth);
    simple->Release();
    if (depth >= maxDepth)
        return;

    IRawElementProviderFragment* child = nullptr;
    step ("IRawElementProviderFragment::Navigate(FirstChild)");
    hr = fragment->Navigate (NavigateDirection_FirstChild, &child);
    if (FAILED (hr))
        say ("%*s  Navigate(FirstChild) -> hr %s\n", depth * 2, "", hex (hr).c_str());
    while (child != nullptr && providerElements <= maxElements)
    {
        walkFragment (child, depth + 1);
        IRawElementProviderFragment* next = nullptr;
        step ("IRawElementProviderFragment::Navigate(NextSibling)");
        hr = child->Navigate (NavigateDirection_NextSibling, &next);
        // A failure leaves next null, so the remaining siblings are given up but the parent's walk
        // goes on. The two extra spaces line the message up with the child it concerns.
        if (FAILED (hr))
            say ("%*s  Navigate(NextSibling) -> hr %s\n", depth * 2 + 2, "", hex (hr).c_str());
        child->Release();
        child = next;
    }
    if (child != nullptr)
        child->Release();
}

// Prints the provider and, when it is a fragment, the tree below it.
void walkProvider (IRawElementProviderSimple* provider)
{
    // Preset to zero, so that the line below prints options 0x0 when the call fails without
    // writing a value.
    ProviderOptions options {};
    step ("IRawElementProviderSimple::get_ProviderOptions");
    HRESULT hr = provider->get_ProviderOptions (&options);
    say ("  get_ProviderOptions -> hr %s, options 0x%x\n", hex (hr).c_str(), (unsigned) options);

    IRawElementProviderFragment* fragment = nullptr;
    step ("QueryInterface(IRawElementProviderFragment)");
    hr = provider->QueryInterface (__uuidof (IRawElementProviderFragment), (void**) &fragment);
    say ("  QueryInterface(IRawElementProviderFragment) -> hr %s\n", hex (hr).c_str());
    // Reset here because several routes walk providers through this method, and each total should
    // cover one walk.
    providerElements = 0;
    if (SUCCEEDED (hr) && fragment != nullptr)
    {
        walkFragment (fragment, 0);
        fragment->Release();
        say ("  %d element(s)\n", providerElements);
    }
    else
    {
        // A provider that is not a fragment cannot be navigated, so it gets a single line at depth
        // 0.
        printProvider (provider, 0);
    }
}

void routeHostProvider (HWND window)
{
    say ("\n== 1. UiaHostProviderFromHwnd, its provider asked directly\n");
    if (uia.hostProviderFromHwnd == nullptr)
    {
        say ("  not exported by uiautomationcore.dll\n");
        return;
    }
    IRawElementProviderSimple* provider = nullptr;
    step ("UiaHostProviderFromHwnd");
    const HRESULT hr = uia.hostProviderFromHwnd (window, &provider);
    say ("  UiaHostProviderFromHwnd -> hr %s, provider %p\n", hex (hr).c_str(), (void*) provider);
    if (SUCCEEDED (hr) && provider != nullptr)
    {
        walkProvider (provider);
        provider->Release();
    }
}

// Sends WM_GETOBJECT for the UIA root and unpacks the answer as the given interface; each
// answer can be unpacked once only, so every attempt sends its own message.
HRESULT providerFromWindow (HWND window, REFIID iid, void** out, LRESULT* answer)
{
    DWORD_PTR result = 0;
    step ("SendMessageTimeout(WM_GETOBJECT, UiaRootObjectId)");
    // The 10 s limit is below the watchdog's 20 s, so a window that does not answer comes back as
    // an error and the route can continue. SMTO_ABORTIFHUNG gives up sooner if the system already
    // regards the window as hung.
    if (SendMessageTimeoutW (window, WM_GETOBJECT, 0, (LPARAM) UiaRootObjectId, SMTO_ABORTIFHUNG, 10000, &result) == 0)
    {
        *answer = 0;
        return HRESULT_FROM_WIN32 (GetLastError());
    }
    *answer = (LRESULT) result;
    // S_FALSE counts as a success code and leaves *out untouched, so callers have to compare with
    // S_OK and check the pointer; SUCCEEDED alone would not do.
    if (result == 0)
        return S_FALSE; // the window did not answer with a provider
    step ("ObjectFromLresult");
    // The 0 is the wParam of the message sent above; the two have to agree.
    return ObjectFromLresult ((LRESULT) result, iid, 0, out);
}

void routeWmGetObject (HWND window)
{
    say ("\n== 2. WM_GETOBJECT(UiaRootObjectId) + ObjectFromLresult, the provider asked directly\n");
    IRawElementProviderSimple* provider = nullptr;
    LRESULT answer = 0;
    HRESULT hr = providerFromWindow (window, __uuidof (IRawElementProviderSimple), (void**) &provider, &answer);
    say ("  WM_GETOBJECT -> lresult 0x%llx; ObjectFromLresult(IRawElementProviderSimple) -> hr %s\n",
         (unsigned long long) answer, hex (hr).c_str());

    if (hr != S_OK || provider == nullptr)
    {
        // What the answer holds, when it is not a provider: IUnknown, then each interface.
        IUnknown* unknown = nullptr;
        // A fresh message, as the first answer is used up. IUnknown is what every COM object must
        // give, so this separates "no object at all" from "an object without the interface asked
        // for".
        hr = providerFromWindow (window, IID_IUnknown, (void**) &unknown, &answer);
        say ("  WM_GETOBJECT -> lresult 0x%llx; ObjectFromLresult(IUnknown) -> hr %s\n",
             (unsigned long long) answer, hex (hr).c_str());
        if (hr != S_OK || unknown == nullptr)
            return;
        const struct
        {
            const char* name;
            IID iid;
        } asked[] = {
            { "IRawElementProviderSimple", __uuidof (IRawElementProviderSimple) },
            { "IRawElementProviderFragment", __uuidof (IRawElementProviderFragment) },
            { "IRawElementProviderFragmentRoot", __uuidof (IRawElementProviderFragmentRoot) },
            { "IAccessible", __uuidof (IAccessible) },
        };
        for (const auto& one : asked)
        {
            IUnknown* it = nullptr;
            step ("QueryInterface on WM_GETOBJECT's object");
            hr = unknown->QueryInterface (one.iid, (void**) &it);
            say ("  QueryInterface(%s) -> hr %s\n", one.name, hex (hr).c_str());
            // This reference is kept as the provider and released at the end of the route; the
            // other interfaces are asked for only to report the HRESULT and are released at once.
            if (SUCCEEDED (hr) && it != nullptr && provider == nullptr && one.iid == __uuidof (IRawElementProviderSimple))
                provider = (IRawElementProviderSimple*) it;
            else if (it != nullptr)
                it->Release();
        }
        unknown->Release();
        if (provider == nullptr)
            return;
    }

    walkProvider (provider);

    // Wraps the same provider in a node and walks it again, so the two listings show whether the
    // library reports the elements as the provider itself does.
    if (uia.nodeFromProvider != nullptr)
    {
        HUIANODE node = nullptr;
        step ("UiaNodeFromProvider");
        hr = uia.nodeFromProvider (provider, &node);
        say ("  UiaNodeFromProvider on it -> hr %s, node %p\n", hex (hr).c_str(), (void*) node);
        if (SUCCEEDED (hr) && node != nullptr)
        {
            nodeElements = 0;
            walkNode (node, 0);
            say ("  %d element(s)\n", nodeElements);
            uia.nodeRelease (node);
        }
    }
    provider->Release();
}

// ---- route 3: MSAA

std::string accText (IAccessible* acc, VARIANT& child, HRESULT (STDMETHODCALLTYPE IAccessible::*get) (VARIANT, BSTR*))
{
    BSTR text = nullptr;
    const HRESULT hr = (acc->*get) (child, &text);
    if (FAILED (hr))
        return "(hr " + hex (hr) + ")";
    // S_FALSE is how MSAA says that an element has no such text, which is not an error; it is
    // therefore kept apart from an empty string, printed as "".
    if (hr == S_FALSE || text == nullptr)
        return "(none)";
    std::string out = quoted (utf8 (text, (int) SysStringLen (text)));
    SysFreeString (text);
    return out;
}

int accElements = 0;

// An MSAA element is a pair: an object and a child id. Id CHILDID_SELF means the object itself,
// any other id a simple element that has no object of its own and is described by its parent.
// Every getter therefore gets both.
void walkAccessible (IAccessible* acc, VARIANT self, int depth)
{
    // The loop over the children does not test the cap, so elements beyond it are still counted,
    // though not printed or entered.
    if (++accElements > maxElements)
        return;
    step ("IAccessible getters");
    std::string line (size_t (depth * 2), ' ');
    line += "[" + std::to_string (depth) + "]";
    line += " name=" + accText (acc, self, &IAccessible::get_accName);

    VARIANT role;
    VariantInit (&role);
    HRESULT hr = acc->get_accRole (self, &role);
    if (FAILED (hr))
        line += " role=(hr " + hex (hr) + ")";
    else if (V_VT (&role) == VT_I4)
    {
        wchar_t roleText[128] = L"";
        GetRoleTextW ((DWORD) V_I4 (&role), roleText, 128);
        line += " role=" + utf8 (roleText) + " (" + std::to_string ((long) V_I4 (&role)) + ")";
    }
    else
        line += " role=" + variantText (role);
    VariantClear (&role);

    VARIANT state;
    VariantInit (&state);
    hr = acc->get_accState (self, &state);
    if (FAILED (hr))
        line += " enabled=(hr " + hex (hr) + ")";
    else if (V_VT (&state) == VT_I4)
        line += std::string (" enabled=") + ((V_I4 (&state) & STATE_SYSTEM_UNAVAILABLE) ? "no" : "yes");
    VariantClear (&state);

    line += " help=" + accText (acc, self, &IAccessible::get_accHelp);
    line += " description=" + accText (acc, self, &IAccessible::get_accDescription);
    line += " value=" + accText (acc, self, &IAccessible::get_accValue);
    say ("%s\n", line.c_str());

    // A simple element must stop here: asking acc for children would list those of the parent
    // again, and the walk would go round in circles until a cap ended it.
    if (depth >= maxDepth || V_I4 (&self) != CHILDID_SELF)
        return;

    long count = 0;
    step ("IAccessible::get_accChildCount");
    hr = acc->get_accChildCount (&count);
    if (FAILED (hr))
    {
        say ("%*s  get_accChildCount -> hr %s\n", depth * 2, "", hex (hr).c_str());
        return;
    }
    if (count <= 0)
        return;
    // Limits the allocation below as well, whatever count the program reports.
    if (count > maxElements)
        count = maxElements;
    VARIANT* children = new VARIANT[(size_t) count];
    // AccessibleChildren may fill fewer entries than asked for; the others stay empty variants
    // that hold nothing to free.
    for (long i = 0; i < count; ++i)
        VariantInit (&children[i]);
    long got = 0;
    step ("AccessibleChildren");
    hr = AccessibleChildren (acc, 0, count, children, &got);
    if (FAILED (hr))
        say ("%*s  AccessibleChildren(%ld) -> hr %s\n", depth * 2, "", count, hex (hr).c_str());
    for (long i = 0; i < got; ++i)
    {
        VARIANT& c = children[i];
        if (V_VT (&c) == VT_DISPATCH && V_DISPATCH (&c) != nullptr)
        {
            IAccessible* childAcc = nullptr;
            // QueryInterface adds a reference of its own, released after the walk; the one held by
            // the variant is dropped by VariantClear below.
            if (SUCCEEDED (V_DISPATCH (&c)->QueryInterface (__uuidof (IAccessible), (void**) &childAcc)))
            {
                VARIANT selfId;
                VariantInit (&selfId);
                V_VT (&selfId) = VT_I4;
                // A child with an object of its own is addressed as itself from here on, not by
                // its position in the parent.
                V_I4 (&selfId) = CHILDID_SELF;
                walkAccessible (childAcc, selfId, depth + 1);
                childAcc->Release();
            }
        }
        else if (V_VT (&c) == VT_I4)
        {
            walkAccessible (acc, c, depth + 1); // a simple element, named by its id
        }
        VariantClear (&c);
    }
    delete[] children;
}

void routeMsaa (HWND window)
{
    say ("\n== 3. MSAA: AccessibleObjectFromWindow(OBJID_CLIENT) + AccessibleChildren\n");
    IAccessible* acc = nullptr;
    step ("AccessibleObjectFromWindow");
    HRESULT hr = AccessibleObjectFromWindow (window, (DWORD) OBJID_CLIENT, __uuidof (IAccessible), (void**) &acc);
    say ("  AccessibleObjectFromWindow -> hr %s, object %p\n", hex (hr).c_str(), (void*) acc);
    // Without an object there is nothing to hand to UiaProviderFromIAccessible either, so 3b is
    // left out too.
    if (FAILED (hr) || acc == nullptr)
        return;
    VARIANT self;
    VariantInit (&self);
    V_VT (&self) = VT_I4;
    V_I4 (&self) = CHILDID_SELF;
    accElements = 0;
    walkAccessible (acc, self, 0);
    say ("  %d element(s)\n", accElements);

    say ("\n== 3b. UiaProviderFromIAccessible on that object, asked directly\n");
    if (uia.providerFromIAccessible == nullptr)
        say ("  not exported by uiautomationcore.dll\n");
    else
    {
        IRawElementProviderSimple* provider = nullptr;
        step ("UiaProviderFromIAccessible");
        // Asks the library to present the MSAA object as a UIA provider, so walkProvider can print
        // it like the others. acc is released only after that walk.
        hr = uia.providerFromIAccessible (acc, CHILDID_SELF, 0 /* UIA_PFIA_DEFAULT */, &provider);
        say ("  UiaProviderFromIAccessible -> hr %s, provider %p\n", hex (hr).c_str(), (void*) provider);
        if (SUCCEEDED (hr) && provider != nullptr)
        {
            walkProvider (provider);
            provider->Release();
        }
    }
    acc->Release();
}

// ---- finding the window

struct Search
{
    std::wstring prefix;
    HWND found = nullptr;
};

// EnumWindows callback: TRUE continues, FALSE stops. The first visible top-level window that
// matches wins, and later ones with the same prefix are not looked at.
BOOL CALLBACK checkWindow (HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*> (context);
    if (! IsWindowVisible (window))
        return TRUE;
    wchar_t title[512] = L"";
    GetWindowTextW (window, title, 512);
    // Searching backwards from position 0 tests the beginning only: "Sofrex Vibrato 2" matches,
    // "My Sofrex Vibrato" does not. Case matters, and an empty prefix matches the first visible
    // window, titled or not.
    if (std::wstring (title).rfind (search->prefix, 0) == 0)
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

template <typename Fn>
void load (HMODULE module, Fn& fn, const char* name)
{
    // The function type comes from the member passed in, so the name has to belong to that member;
    // the compiler cannot check the pairing. A missing export leaves null, which the routes test
    // for.
    fn = reinterpret_cast<Fn> (reinterpret_cast<void*> (GetProcAddress (module, name)));
    if (fn == nullptr)
        say ("  %s: not exported\n", name);
}
} // namespace

// Exit codes: 0 when all routes returned, 2 when no window was found, 3 when at least one route
// hung; onCrash adds 4.
int main (int argc, char** argv)
{
    SetUnhandledExceptionFilter (onCrash);

    Search search;
    search.prefix = L"Sofrex Vibrato";
    if (argc > 1)
    {
        // The length includes the terminator: "Calc" gives 5. The string is sized for it, then cut
        // back to 4, since a trailing zero character in the prefix would keep every title from
        // matching.
        const int length = MultiByteToWideChar (CP_UTF8, 0, argv[1], -1, nullptr, 0);
        search.prefix.assign ((size_t) length, L'\0');
        MultiByteToWideChar (CP_UTF8, 0, argv[1], -1, search.prefix.data(), length);
        search.prefix.resize ((size_t) length - 1);
    }
    const int waitSeconds = argc > 2 ? std::atoi (argv[2]) : 60;

    // One try each tenth of a second: 60 s allows 601 tries, and 0, also what atoi gives for text
    // that is no number, still allows one.
    for (int tenths = 0; search.found == nullptr && tenths <= waitSeconds * 10; ++tenths)
    {
        EnumWindows (checkWindow, (LPARAM) &search);
        if (search.found == nullptr)
        {
            Sleep (100);
        }
    }
    if (search.found == nullptr)
    {
        say ("no visible window whose title begins \"%s\" within %d s\n", utf8 (search.prefix.c_str()).c_str(), waitSeconds);
        return 2;
    }
    HWND window = search.found;
    wchar_t title[512] = L"", className[256] = L"";
    GetWindowTextW (window, title, 512);
    GetClassNameW (window, className, 256);
    DWORD processId = 0;
    GetWindowThreadProcessId (window, &processId);
    say ("window %p, title %s, class %s, process %lu\n", (void*) window, quoted (utf8 (title)).c_str(),
         quoted (utf8 (className)).c_str(), processId);

    // Held by the main thread while the routes run. Their threads join this same multithreaded
    // apartment, so the marker fetched below can be compared there by plain pointer.
    HRESULT hr = CoInitializeEx (nullptr, COINIT_MULTITHREADED);
    say ("CoInitializeEx(COINIT_MULTITHREADED) -> hr %s\n", hex (hr).c_str());

    HMODULE core = LoadLibraryW (L"uiautomationcore.dll");
    say ("LoadLibrary(uiautomationcore.dll) -> %p\n", (void*) core);
    // If the DLL is missing, the members of uia stay null, the routes that need them say so, and
    // the MSAA walk can still run.
    if (core != nullptr)
    {
        load (core, uia.nodeFromHandle, "UiaNodeFromHandle");
        load (core, uia.nodeFromProvider, "UiaNodeFromProvider");
        load (core, uia.getPropertyValue, "UiaGetPropertyValue");
        load (core, uia.navigate, "UiaNavigate");
        load (core, uia.nodeFromVariant, "UiaHUiaNodeFromVariant");
        load (core, uia.nodeRelease, "UiaNodeRelease");
        load (core, uia.hostProviderFromHwnd, "UiaHostProviderFromHwnd");
        load (core, uia.reservedNotSupported, "UiaGetReservedNotSupportedValue");
        load (core, uia.providerFromIAccessible, "UiaProviderFromIAccessible");
        if (uia.reservedNotSupported != nullptr)
        {
            hr = uia.reservedNotSupported (&notSupported);
            say ("UiaGetReservedNotSupportedValue -> hr %s\n", hex (hr).c_str());
        }
    }

    // The node functions go last: where they hang, they may leave the program's own
    // thread blocked, and the other routes need it to answer.
    bool allReturned = true;
    for (auto* route : { routeHostProvider, routeWmGetObject, routeMsaa, routeNodes })
        allReturned = runGuarded (route, window) && allReturned;

    say ("\ndone\n");
    // A thread left hanging in a COM call would block the orderly exit (CoUninitialize,
    // the DLLs' detaching): then the process just ends.
    if (! allReturned)
        ExitProcess (3);
    CoUninitialize();
    return 0;
}
