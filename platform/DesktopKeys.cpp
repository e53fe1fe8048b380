/*
 * Turns keystroke items into key events in another program's window. An item becomes a virtual-key
 * code with modifiers, then an X11 key symbol, then the key code of the connected display, which
 * XTest presses and releases. The X libraries are looked up at run time into one shared table of
 * function pointers, and SendDesktopKeys checks that table before it opens a display. Without the
 * Xlib headers at build time, a stub that sends nothing takes its place.
 */
#include "platform/DesktopKeys.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <type_traits>
#define TARVEL_HAVE_XLIB 1
#endif

namespace platform {

std::string DescribeDesktopKeysResult(DesktopKeysResult r) {
    switch (r) {
    case DesktopKeysResult::Sent: return "";
    case DesktopKeysResult::NoDisplay:
        return "keystrokes need an X11 desktop (none here: Wayland, off-screen or no display)";
    case DesktopKeysResult::NoXTest: return "keystrokes need the X11 XTest extension (libXtst), which is missing";
    case DesktopKeysResult::NoWindow: return "the programmer opened no window to send the keystrokes to";
    case DesktopKeysResult::UnknownKey: return "a keystroke names no key and was left out";
    }
    return "";
}

namespace {
std::string TrimBlanks(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}
}  // namespace

// Splits at the first "+", trims both sides and compares the modifier in lower case: "Ctrl + P"
// gives key code 0x50 with ctrl set. When no key text is left it returns false and `out` keeps its
// old value.
bool ParseDesktopKey(const std::string& item, DesktopKey& out) {
    std::string modifier, key;
    const std::size_t plus = item.find('+');
    if (plus != std::string::npos) {
        modifier = TrimBlanks(item.substr(0, plus));
        for (char& c : modifier) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        key = TrimBlanks(item.substr(plus + 1));
    } else {
        key = TrimBlanks(item);
    }
    if (key.empty()) return false;
    out = DesktopKey{};
    out.virtualKey = static_cast<unsigned char>(key[0]);
    out.alt = modifier == "alt";
    out.ctrl = modifier == "ctrl";
    return true;
}

unsigned long KeysymForVirtualKey(int vk) {
    // Letters map to the small-letter symbol, 'P' (0x50) to 0x70, and no Shift is pressed for
    // them.
    if (vk >= 'A' && vk <= 'Z') return static_cast<unsigned long>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<unsigned long>(vk);
    if (vk >= 0x60 && vk <= 0x69) return 0xFFB0 + (vk - 0x60);  // the number pad's digits
    if (vk >= 0x6A && vk <= 0x6F) return 0xFFAA + (vk - 0x6A);  // * + separator - . /
    // Both ranges run in step, so F5 (0x74) becomes 0xFFBE + 4 = 0xFFC2.
    if (vk >= 0x70 && vk <= 0x87) return 0xFFBE + (vk - 0x70);  // F1 to F24
    switch (vk) {
    case 0x08: return 0xFF08;  // Backspace
    case 0x09: return 0xFF09;  // Tab
    case 0x0D: return 0xFF0D;  // Return
    case 0x1B: return 0xFF1B;  // Escape
    case 0x20: return 0x20;    // Space
    case 0x21: return 0xFF55;  // Page Up
    case 0x22: return 0xFF56;  // Page Down
    case 0x23: return 0xFF57;  // End
    case 0x24: return 0xFF50;  // Home
    case 0x25: return 0xFF51;  // Left
    case 0x26: return 0xFF52;  // Up
    case 0x27: return 0xFF53;  // Right
    case 0x28: return 0xFF54;  // Down
    case 0x2D: return 0xFF63;  // Insert
    case 0x2E: return 0xFFFF;  // Delete
    default: return 0;
    }
}

#ifndef TARVEL_HAVE_XLIB

// Answers at once: the wait time is not used and `idle` is not called.
DesktopKeysResult SendDesktopKeys(int, const std::vector<DesktopKey>&, int, void (*)(void*), void*) {
    return DesktopKeysResult::NoDisplay;
}

#else

namespace {

// The few Xlib and XTest calls, looked up once.
struct X11 {
    // decltype takes only the type from the header and does not use the function, so these members
    // need no linking to libX11.
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XInternAtom) InternAtom = nullptr;
    decltype(&XQueryTree) QueryTree = nullptr;
    decltype(&XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&XFree) Free = nullptr;
    decltype(&XKeysymToKeycode) KeysymToKeycode = nullptr;
    decltype(&XSetInputFocus) SetInputFocus = nullptr;
    decltype(&XRaiseWindow) RaiseWindow = nullptr;
    decltype(&XSync) Sync = nullptr;
    decltype(&XSetErrorHandler) SetErrorHandler = nullptr;
    // The XTest signatures are written out because only Xlib's own headers are included above.
    int (*FakeKeyEvent)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    Bool (*QueryExtension)(Display*, int*, int*, int*, int*) = nullptr;
    bool x11 = false, xtest = false;

    // Each && chain stops at the first missing function, so a flag is true only when its whole
    // group was found. The libraries are not closed again, since the pointers must stay valid for
    // the rest of the run.
    X11() {
        void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        auto get = [&](auto& f, void* from, const char* name) { f = reinterpret_cast<std::decay_t<decltype(f)>>(::dlsym(from, name)); return f != nullptr; };
        x11 = get(OpenDisplay, lib, "XOpenDisplay") && get(CloseDisplay, lib, "XCloseDisplay") &&
              get(InternAtom, lib, "XInternAtom") && get(QueryTree, lib, "XQueryTree") &&
              get(GetWindowProperty, lib, "XGetWindowProperty") && get(GetWindowAttributes, lib, "XGetWindowAttributes") &&
              get(Free, lib, "XFree") && get(KeysymToKeycode, lib, "XKeysymToKeycode") &&
              get(SetInputFocus, lib, "XSetInputFocus") && get(RaiseWindow, lib, "XRaiseWindow") &&
              get(Sync, lib, "XSync") && get(SetErrorHandler, lib, "XSetErrorHandler");
        void* tst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        xtest = tst && get(FakeKeyEvent, tst, "XTestFakeKeyEvent") && get(QueryExtension, tst, "XTestQueryExtension");
    }
};

// The static local is built on the first call, so the libraries are loaded once and a failed load
// is not tried again.
const X11& Lib() {
    static const X11 x;
    return x;
}

// A window that has gone between the look and the focus is no reason to end the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The first viewable window of `pid` below `w`, depth first.
Window FindWindow(const X11& x, Display* d, Window w, Atom pidAtom, unsigned long pid, int depth) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.GetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success && data) {
        // Xlib hands back 32-bit property items as an array of longs, even where a long has 64
        // bits, hence the cast to unsigned long.
        const bool match = format == 32 && count == 1 && *reinterpret_cast<unsigned long*>(data) == pid;
        x.Free(data);
        XWindowAttributes a{};
        // A matching window that is not viewable does not end the search, which goes on to its
        // children: X refuses the input focus to a window that is not viewable.
        if (match && x.GetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    if (depth > 3) return 0;  // top-level windows sit at most a frame or two below the root
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!x.QueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = FindWindow(x, d, children[i], pidAtom, pid, depth + 1);
    if (children) x.Free(children);
    return found;
}

}  // namespace

DesktopKeysResult SendDesktopKeys(int pid, const std::vector<DesktopKey>& keys, int waitMs, void (*idle)(void*),
                                  void* idleData) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return DesktopKeysResult::NoDisplay;
    const X11& x = Lib();
    if (!x.x11) return DesktopKeysResult::NoDisplay;
    if (!x.xtest) return DesktopKeysResult::NoXTest;
    Display* d = x.OpenDisplay(display);
    if (!d) return DesktopKeysResult::NoDisplay;
    // Xlib's default handler ends the program on an error such as BadWindow. The handler is shared
    // by the whole process, so the previous one is kept and put back before returning.
    auto previous = x.SetErrorHandler(&IgnoreErrors);
    DesktopKeysResult result = DesktopKeysResult::Sent;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!x.QueryExtension(d, &event, &error, &major, &minor)) {
        result = DesktopKeysResult::NoXTest;
    } else {
        // False creates the atom if no program has used the name yet, so it is already right for a
        // window that appears during the wait.
        const Atom pidAtom = x.InternAtom(d, "_NET_WM_PID", False);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        Window w = 0;
        // The search comes before the clock test, so a `waitMs` of 0 still gets one look, and the
        // last sleep is followed by another.
        while (!(w = FindWindow(x, d, DefaultRootWindow(d), pidAtom, static_cast<unsigned long>(pid), 0)) &&
               std::chrono::steady_clock::now() < until) {
            if (idle) idle(idleData);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!w) {
            result = DesktopKeysResult::NoWindow;
        } else {
            x.RaiseWindow(d, w);
            x.SetInputFocus(d, w, RevertToParent, CurrentTime);
            // Raise and focus are one-way requests. The sync sends them and collects their errors
            // while IgnoreErrors is still installed, and the server has handled them before the
            // first key.
            x.Sync(d, False);
            auto press = [&](unsigned long keysym, bool down) {
                if (const KeyCode code = x.KeysymToKeycode(d, keysym)) x.FakeKeyEvent(d, code, down ? True : False, 0);
            };
            for (const DesktopKey& k : keys) {
                const unsigned long sym = KeysymForVirtualKey(k.virtualKey);
                // The second test catches a symbol that no key of this keyboard produces. Skipping
                // comes before the modifiers are pressed, so none is left held down.
                if (!sym || !x.KeysymToKeycode(d, sym)) {
                    result = DesktopKeysResult::UnknownKey;
                    continue;
                }
                // Modifiers go down before the key and come up after it in reverse order. For
                // ctrl+P that is Control down, P down, P up, Control up.
                if (k.ctrl) press(0xFFE3, true);  // Control_L
                if (k.alt) press(0xFFE9, true);   // Alt_L
                press(sym, true);
                press(sym, false);
                if (k.alt) press(0xFFE9, false);
                if (k.ctrl) press(0xFFE3, false);
                // Sends the buffered events of this key now and takes in any errors before the old
                // handler returns.
                x.Sync(d, False);
            }
        }
    }
    x.SetErrorHandler(previous);
    x.CloseDisplay(d);
    return result;
}

#endif

}  // namespace platform
