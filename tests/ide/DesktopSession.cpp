/*
 * Plays a second X client on a test's display: it finds a process's windows, reads window state,
 * fakes mouse and key input, and sends requests to the window manager or to a window's own
 * program. The work runs over one connection held in State, except that Ping opens its own. Window
 * lists start from the root's _NET_CLIENT_LIST and are sorted by process id and transient hint.
 * Requests leave through SendClientMessage, whose XSync waits for the X server but not for the
 * receiver; SyncWithWindowManager and Ping are the round trips that do. The constructor must have
 * connected, as Open tells, before the other members that use the display are called.
 */
#include "tests/ide/DesktopSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <chrono>
#include <thread>

#include "tests/support/TestSupport.h"

namespace desktoptest {

struct Desktop::State {
    Display* d = nullptr;
    Window root = 0;
    Atom clientList = 0, active = 0, pid = 0, wmCheck = 0;

    // Reads a 32-bit property as a list of longs, so it serves for windows, atoms and cardinals
    // alike. A missing property, another type, another format or a window that has gone gives an
    // empty list, which callers take as "not set".
    std::vector<Window> Windows(Window w, Atom property, Atom type) {
        std::vector<Window> out;
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so at most 4096 items are read; what lies beyond
        // them is not fetched.
        if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) == Success &&
            data) {
            // Xlib hands format 32 data over as an array of C longs, even where a long has 64
            // bits, hence the cast to unsigned long and not to a 32-bit type.
            if (format == 32)
                for (unsigned long i = 0; i < count; ++i) out.push_back(reinterpret_cast<unsigned long*>(data)[i]);
            XFree(data);
        }
        return out;
    }
    // Gives -1 when the window carries no _NET_WM_PID, so such a window matches no real process
    // id.
    long PidOf(Window w) {
        const auto v = Windows(w, pid, XA_CARDINAL);
        return v.empty() ? -1 : static_cast<long>(v.front());
    }
    bool IsTransient(Window w) {
        Window parent = 0;
        return XGetTransientForHint(d, w, &parent) && parent != 0;
    }
};

namespace {
// A window that goes between two looks is no fault of the test.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A client message of `type` about window `about`, sent to `to` (the root window with the masks a
// window manager hears, or a client's own window with none: to the client that made it), and
// through to the server.
void SendClientMessage(Display* d, Window to, long mask, Window about, Atom type, std::array<long, 5> data) {
    // The braces zero the event, so the fields not set here go out as 0. Format 32 means the five
    // longs travel as 32-bit values.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
    XSendEvent(d, to, False, mask, &e);
    // Flushes the request and waits until the server has processed it; the receiver may still not
    // have read the message.
    XSync(d, False);
}
constexpr long kToWindowManager = SubstructureRedirectMask | SubstructureNotifyMask;
}  // namespace

Desktop::Desktop(const std::string& display) : s_(std::make_unique<State>()) {
    s_->d = XOpenDisplay(display.c_str());
    // State keeps its null display and zero atoms, and Open then returns false.
    if (!s_->d) return;
    // Xlib's default handler ends the process on an error such as BadWindow. With this one the
    // failing call returns its failure status, which the methods below test. The handler holds for
    // the whole process, so it covers the connection Ping opens as well.
    XSetErrorHandler(IgnoreErrors);
    s_->root = DefaultRootWindow(s_->d);
    // False as the last argument creates the atom when nobody has named it yet, so the value can
    // be compared and sent even before a window manager has started.
    s_->clientList = XInternAtom(s_->d, "_NET_CLIENT_LIST", False);
    s_->active = XInternAtom(s_->d, "_NET_ACTIVE_WINDOW", False);
    s_->pid = XInternAtom(s_->d, "_NET_WM_PID", False);
    s_->wmCheck = XInternAtom(s_->d, "_NET_SUPPORTING_WM_CHECK", False);
}

Desktop::~Desktop() {
    // Closing the connection also makes the server destroy windows this client still has, such as
    // one from MapOtherWindow.
    if (s_->d) XCloseDisplay(s_->d);
}

bool Desktop::Open() const { return s_->d != nullptr; }

// A window manager that follows the EWMH hints sets this property on the root window; its presence
// is what counts here.
bool Desktop::WindowManagerRuns() { return !s_->Windows(s_->root, s_->wmCheck, XA_WINDOW).empty(); }

// A missing property and a stored 0 both come out as kNoWindow.
WindowId Desktop::Active() {
    const auto w = s_->Windows(s_->root, s_->active, XA_WINDOW);
    return w.empty() ? kNoWindow : w.front();
}

WindowId Desktop::Focus() {
    Display* d = s_->d;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The list is read once, before the walk. If the focus is on a child C of a managed window W,
    // C is not in the list, its parent W is, and W is returned. Starting on the frame or the root
    // finds nothing and ends in kNoWindow.
    const auto clients = s_->Windows(s_->root, s_->clientList, XA_WINDOW);
    // The focus may stand on a window inside a managed one: the managed window that holds it.
    for (Window w = focus; w != None && w != PointerRoot && w != s_->root;) {
        if (std::find(clients.begin(), clients.end(), w) != clients.end()) return w;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
        // Only the parent is wanted, but Xlib allocates the child list too and the caller must
        // free it.
        if (children) XFree(children);
        w = parent;
    }
    return kNoWindow;
}

// Each part is a query of its own, not one snapshot, so windows that change meanwhile can make the
// parts disagree.
std::string Desktop::Describe() {
    const auto name = [&](Window w) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(w));
        return w == kNoWindow ? std::string("none") : std::string(id);
    };
    std::string out = "active " + name(Active()) + ", focus " + name(Focus()) + "; windows bottom to top:";
    for (Window w : Stacking())
        out += " [" + name(w) + " pid " + std::to_string(s_->PidOf(w)) + (s_->IsTransient(w) ? " box" : "") + " \"" +
               Title(w) + "\"]";
    return out;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that property is absent. WM_NAME's
// bytes are copied as they stand, without conversion from their encoding. No title gives an empty
// string.
std::string Desktop::Title(WindowId w) {
    std::string out;
    XTextProperty p{};
    const Atom utf8 = XInternAtom(s_->d, "UTF8_STRING", False), netName = XInternAtom(s_->d, "_NET_WM_NAME", False);
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // 1024 units of 32 bits allow 4096 bytes of title. For 8-bit data `count` is in bytes, so it
    // is the string's length.
    if (XGetWindowProperty(s_->d, w, netName, 0, 1024, False, utf8, &actual, &format, &count, &after, &data) == Success && data) {
        out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    } else if (XGetWMName(s_->d, w, &p) && p.value) {
        out.assign(reinterpret_cast<char*>(p.value), p.nitems);
        XFree(p.value);
    }
    return out;
}

// Returns the first match in _NET_CLIENT_LIST, which EWMH orders by first mapping: of several
// non-transient windows of a process, the one mapped earliest wins.
WindowId Desktop::MainWindowOf(long pid) {
    for (Window w : s_->Windows(s_->root, s_->clientList, XA_WINDOW))
        if (s_->PidOf(w) == pid && !s_->IsTransient(w)) return w;
    return kNoWindow;
}

std::vector<WindowId> Desktop::BoxesOf(long pid) {
    std::vector<WindowId> out;
    for (Window w : s_->Windows(s_->root, s_->clientList, XA_WINDOW))
        if (s_->PidOf(w) == pid && s_->IsTransient(w)) out.push_back(w);
    return out;
}

// Pairs each client with the root's child that holds it, then walks the root's children in
// stacking order and emits the clients whose frame comes up.
std::vector<WindowId> Desktop::Stacking() {
    Display* d = s_->d;
    // The child of the root that holds `w`: the frame the window manager put around it.
    const auto frameOf = [&](Window w) {
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            // The window went while being looked up. No child of the root has id 0, so this client
            // simply drops out of the result.
            if (!XQueryTree(d, w, &root, &parent, &children, &count)) return Window(0);
            if (children) XFree(children);
            // A client that was not reparented has the root as its parent and counts as its own
            // frame.
            if (parent == root || parent == 0) return w;
            w = parent;
        }
    };
    std::vector<std::pair<Window, Window>> frames;  // frame, client
    for (Window w : s_->Windows(s_->root, s_->clientList, XA_WINDOW)) frames.emplace_back(frameOf(w), w);
    std::vector<WindowId> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, s_->root, &root, &parent, &children, &count)) return out;
    // XQueryTree lists children from the bottommost to the topmost, and the loop keeps that order.
    // If frames F1, F2 hold clients A, B and the root lists F2, F1, the result is B, A.
    for (unsigned i = 0; i < count; ++i)  // bottom to top
        for (const auto& [frame, client] : frames)
            if (frame == children[i]) out.push_back(client);
    if (children) XFree(children);
    return out;
}

// Looks only at direct children of the root, where override-redirect windows stay because no
// window manager reparents them. The window itself must carry _NET_WM_PID to be matched.
bool Desktop::ShowsUnmanagedWindow(long pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(s_->d, s_->root, &root, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes a{};
        // The process id costs another round trip, so it is asked last, for windows that passed
        // the other tests.
        shown = XGetWindowAttributes(s_->d, children[i], &a) && a.override_redirect && a.map_state == IsViewable &&
                s_->PidOf(children[i]) == pid;
    }
    if (children) XFree(children);
    return shown;
}

// The caller ends the window with Destroy. On return the server has the map request, but the
// window manager may not have acted on it yet; SyncWithWindowManager waits for that. No
// _NET_WM_PID is set, so PidOf gives -1 for it.
WindowId Desktop::MapOtherWindow() {
    Window w = XCreateSimpleWindow(s_->d, s_->root, 40, 40, 200, 100, 0, 0, 0xFFFFFF);
    XStoreName(s_->d, w, "Another program");
    XMapWindow(s_->d, w);
    XSync(s_->d, False);
    return w;
}

void Desktop::Destroy(WindowId w) {
    XDestroyWindow(s_->d, w);
    XSync(s_->d, False);
}

void Desktop::Click(WindowId w, double x, double y) {
    Display* d = s_->d;
    Window root, child;
    int wx, wy, rx, ry;
    unsigned width, height, border, depth;
    if (!XGetGeometry(d, w, &root, &wx, &wy, &width, &height, &border, &depth)) return;
    // Turns the fractions into a point of the window, then into root coordinates. For a 200 by 100
    // window whose corner is at 40, 40 on the root, x 0.5 and y 0.25 give 100, 25 and then 140,
    // 65. A fraction of 1 lands just past the edge.
    XTranslateCoordinates(d, w, s_->root, static_cast<int>(width * x), static_cast<int>(height * y), &rx, &ry, &child);
    // -1 means the screen the pointer is on. The button events carry no window: the server
    // delivers them to whatever lies under the pointer, so a window covering `w` at that point
    // gets the click.
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

bool Desktop::TypeInto(WindowId w, unsigned long keysym, bool ctrl, bool alt, bool shift) {
    Display* d = s_->d;
    // Key codes name physical keys, so a shifted symbol needs `shift` from the caller, as KeyOf
    // reports it.
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L), altKey = XKeysymToKeycode(d, XK_Alt_L),
                  shiftKey = XKeysymToKeycode(d, XK_Shift_L), key = XKeysymToKeycode(d, keysym);
    // While the server is held no other client runs: the window manager cannot move the focus
    // between the look and the key, and the key is delivered (to the focus) before the release.
    XGrabServer(d);
    // Focus asks over the connection that holds the grab, so its requests are still served.
    const bool there = w != kNoWindow && Focus() == w;
    if (there) {
        // Modifiers go down before the key and come up after it, in reverse order; otherwise the
        // key would arrive without them or they would stay held for later input.
        if (ctrl) XTestFakeKeyEvent(d, control, True, CurrentTime);
        if (alt) XTestFakeKeyEvent(d, altKey, True, CurrentTime);
        if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
        XTestFakeKeyEvent(d, key, True, CurrentTime);
        XTestFakeKeyEvent(d, key, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
        if (alt) XTestFakeKeyEvent(d, altKey, False, CurrentTime);
        if (ctrl) XTestFakeKeyEvent(d, control, False, CurrentTime);
        XSync(d, False);
    }
    // Reached whether or not the key was typed: a grab left in place would stall the other
    // clients. The XSync after it sends the release out at once.
    XUngrabServer(d);
    XSync(d, False);
    return there;
}

Desktop::Key Desktop::KeyOf(char c) {
    if (c == '\n') return {XK_Return, false};
    if (c == ' ') return {XK_space, false};
    if (c == '_') return {XK_underscore, true};
    // The symbol is the unshifted letter: 'Q' becomes the symbol of 'q' with Shift held.
    if (c >= 'A' && c <= 'Z') return {static_cast<unsigned long>(c - 'A' + 'a'), true};
    // Going through unsigned char keeps a character above 127 from being sign-extended into a huge
    // symbol.
    return {static_cast<unsigned char>(c), false};  // the Latin-1 key symbols are the characters
}

Desktop::Image Desktop::Grab(WindowId w) {
    Image out;
    Display* d = s_->d;
    XWindowAttributes a{};
    // XGetImage fails on a window that is not viewable, so that case is answered with an empty
    // image first.
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return out;
    // The server also refuses a window that reaches beyond the screen; the null result then gives
    // an empty image.
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return out;
    // Spread each colour channel over 8 bits, whatever the visual's masks.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        // A zero mask would keep the search for its lowest set bit from ending, and would make the
        // divisor 0.
        if (!mask) return 0ul;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        // With mask 0xF800, shift is 11 and max is 31: a channel value of 31 gives 255, and 16
        // gives 16 * 255 / 31 = 131.
        return ((pixel & mask) >> shift) * 255 / max;
    };
    out.width = static_cast<unsigned>(a.width);
    out.height = static_cast<unsigned>(a.height);
    out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            out.pixels.push_back(channel(p, img->red_mask) << 16 | channel(p, img->green_mask) << 8 | channel(p, img->blue_mask));
        }
    XDestroyImage(img);
    return out;
}

void Desktop::Activate(WindowId w) {
    // From a pager (2): the window manager does as asked.
    SendClientMessage(s_->d, s_->root, kToWindowManager, w, s_->active, {2, CurrentTime, 0, 0, 0});
    // Once the window manager has handled the request, keys go where it put the focus. Before, an
    // active window read while the focus it gave another on mapping was still on its way looked
    // like the request done: the first key typed went to the new window, the rest to `w`.
    SyncWithWindowManager(testsupport::kEventWaitMs);
}

void Desktop::Place(WindowId w, int x, int y, unsigned width, unsigned height) {
    // For a managed window the request is redirected to the window manager, which may choose
    // another place or size. The XSync does not wait for that decision.
    XMoveResizeWindow(s_->d, w, x, y, width, height);
    XSync(s_->d, False);
}

// Returns before the window manager has acted; Maximised tells when the state has been set.
void Desktop::Maximise(WindowId w) {
    // Add (1) both states, from a pager (2).
    SendClientMessage(s_->d, s_->root, kToWindowManager, w, XInternAtom(s_->d, "_NET_WM_STATE", False),
                      {1, static_cast<long>(XInternAtom(s_->d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                       static_cast<long>(XInternAtom(s_->d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2, 0});
}

void Desktop::Minimise(WindowId w) {
    XIconifyWindow(s_->d, w, DefaultScreen(s_->d));
    XSync(s_->d, False);
}

// Here the time comes first and the source second, the other way round from _NET_ACTIVE_WINDOW in
// Activate. The window may still exist on return, since its program decides what to do.
void Desktop::Close(WindowId w) {
    // _NET_CLOSE_WINDOW from a pager (2).
    SendClientMessage(s_->d, s_->root, kToWindowManager, w, XInternAtom(s_->d, "_NET_CLOSE_WINDOW", False), {CurrentTime, 2, 0, 0, 0});
}

bool Desktop::Maximised(WindowId w) {
    const Atom vert = XInternAtom(s_->d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
               horz = XInternAtom(s_->d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const auto states = s_->Windows(w, XInternAtom(s_->d, "_NET_WM_STATE", False), XA_ATOM);
    // Both atoms must be in the list, in whatever order; a window maximised in one direction only
    // does not count.
    return std::count(states.begin(), states.end(), vert) && std::count(states.begin(), states.end(), horz);
}

bool Desktop::Minimised(WindowId w) {
    const Atom wmState = XInternAtom(s_->d, "WM_STATE", False);
    // The WM_STATE property has the atom WM_STATE as its type too. Its first item is the state; a
    // window without the property is reported as not minimised.
    const auto state = s_->Windows(w, wmState, wmState);
    return !state.empty() && state.front() == IconicState;
}

bool Desktop::SyncWithWindowManager(int ms) {
    // _NET_REQUEST_FRAME_EXTENTS about a window of ours that is never mapped: the window manager
    // answers by setting _NET_FRAME_EXTENTS on it, after the events queued before the request.
    Display* d = s_->d;
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False), extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // A new window for each call means an answer to an earlier request cannot be taken for this
    // one.
    Window w = XCreateSimpleWindow(d, s_->root, 0, 0, 10, 10, 0, 0, 0);
    SendClientMessage(d, s_->root, kToWindowManager, w, request, {0, 0, 0, 0, 0});
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool answered = false;
    // The property is read before the clock, so even with `ms` 0 it is looked at once. A window
    // manager that does not know the request leaves the loop to run out, and the result is false.
    while (!(answered = !s_->Windows(w, extents, XA_CARDINAL).empty()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    XDestroyWindow(d, w);
    XSync(d, False);
    return answered;
}

bool Desktop::Ping(WindowId w, int ms) {
    // A connection of its own that hears the answer sent to the root window, so the windows' own
    // events do not pile up on the test's connection.
    Display* d = XOpenDisplay(DisplayString(s_->d));
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    // Selected before the ping is sent, so a quick answer cannot be missed.
    XSelectInput(d, root, StructureNotifyMask);  // the mask the toolkit sends its answer with
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), ping = XInternAtom(d, "_NET_WM_PING", False);
    static long serial = 0;
    // The serial gives each call its own token, the first being 0x40000001, so a late answer to a
    // ping that timed out does not match the next one. The value stays positive in 32 bits and so
    // comes back unchanged in a long.
    const long token = 0x40000000L + ++serial;  // told apart from the window manager's own pings
    SendClientMessage(d, w, NoEventMask, w, protocols, {static_cast<long>(ping), token, static_cast<long>(w), 0, 0});
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < until) {
        // XNextEvent blocks on an empty queue and would overrun the deadline, so it is called only
        // once an event is pending.
        if (!XPending(d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent r;
        XNextEvent(d, &r);
        // The program returns the message with the root as its window, so the pinged window is
        // recognised by the third data item.
        answered = r.type == ClientMessage && r.xclient.message_type == protocols &&
                   r.xclient.data.l[0] == static_cast<long>(ping) && r.xclient.data.l[1] == token &&
                   r.xclient.data.l[2] == static_cast<long>(w);
    }
    XCloseDisplay(d);
    return answered;
}

// Runs the source side of an XDND drag: announce the type, send a position, wait for the status,
// then drop and wait for the finish, handing over the data whenever the target asks. `ms` covers
// both waits together.
std::string Desktop::DropFiles(WindowId w, double x, double y, const std::vector<std::string>& paths, int ms) {
    Display* d = s_->d;
    const auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
    const Atom aware = atom("XdndAware"), enter = atom("XdndEnter"), position = atom("XdndPosition"),
               status = atom("XdndStatus"), drop = atom("XdndDrop"), finished = atom("XdndFinished"),
               leave = atom("XdndLeave"), selection = atom("XdndSelection"), copy = atom("XdndActionCopy"),
               uriList = atom("text/uri-list");
    const auto versions = s_->Windows(w, aware, XA_ATOM);
    if (versions.empty()) return "the window takes no drop (no XdndAware)";
    // The drag speaks the lower of the two versions: a target that announces 4 gets 4, one that
    // announces a higher one than 5 gets 5.
    const long version = std::min<long>(5, static_cast<long>(versions.front()));
    std::string data;
    for (const std::string& p : paths) data += "file://" + p + "\r\n";  // plain names: nothing to escape

    Window source = XCreateSimpleWindow(d, s_->root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, source, PropertyChangeMask);
    // The selection is owned before the first message goes out, because a target may ask for the
    // data while the drag is still over it.
    XSetSelectionOwner(d, selection, source, CurrentTime);
    Window root, child;
    int wx, wy, rx, ry;
    unsigned width, height, border, depth;
    if (!XGetGeometry(d, w, &root, &wx, &wy, &width, &height, &border, &depth)) return "the window went";
    XTranslateCoordinates(d, w, s_->root, static_cast<int>(width * x), static_cast<int>(height * y), &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    const auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
        SendClientMessage(d, w, NoEventMask, w, type, {static_cast<long>(source), l1, l2, l3, l4});
    };
    // The version sits in the top byte, so 5 is sent as 0x05000000. The lowest bit stays 0: the
    // types offered fit in the message itself, and there is just one.
    send(enter, version << 24, static_cast<long>(uriList), 0, 0);
    // Root coordinates share one item, x in the upper 16 bits: 140, 65 is sent as 0x008C0041.
    send(position, 0, (static_cast<long>(rx) << 16) | ry, CurrentTime, static_cast<long>(copy));
    // Answers the target until `done` says the step is over, or the time is up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool accepted = false, answered = false, over = false;
    // Handles events until `done` holds or the shared deadline passes. The flags above are set
    // here and read by the `done` callbacks. Events of other kinds on this connection are read and
    // dropped.
    const auto serve = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < until) {
            if (!XPending(d)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == status) {
                answered = true;
                // Bit 0 of the status says whether the target would take a drop at this point.
                accepted = e.xclient.data.l[1] & 1;
            } else if (e.type == ClientMessage && e.xclient.message_type == finished) {
                over = true;
            } else if (e.type == SelectionRequest && e.xselectionrequest.selection == selection) {
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = e.xselectionrequest.requestor;
                reply.selection = selection;
                reply.target = e.xselectionrequest.target;
                reply.time = e.xselectionrequest.time;
                // None tells the requestor that the conversion was refused; it stays so for a
                // target type other than text/uri-list.
                reply.property = None;
                if (e.xselectionrequest.target == uriList) {
                    // Old-style requestors name no property; the ICCCM convention is then to use
                    // the target atom as the property's name.
                    const Atom into = e.xselectionrequest.property ? e.xselectionrequest.property : uriList;
                    XChangeProperty(d, reply.requestor, into, uriList, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                    reply.property = into;
                }
                XSendEvent(d, reply.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
                XSync(d, False);
            }
        }
        // Asked once more to tell a finished step from a deadline that passed.
        return done();
    };
    std::string fault;
    if (!serve([&] { return answered; })) fault = "the window never answered the drag";
    else if (!accepted) {
        // Ends the drag for the target, which would otherwise go on waiting for a drop.
        send(leave, 0, 0, 0, 0);
        fault = "the window refused the drop";
    } else {
        send(drop, 0, CurrentTime, 0, 0);
        if (!serve([&] { return over; })) fault = "the drop was never finished";
    }
    // Destroying the window also gives up the selection it owned.
    XDestroyWindow(d, source);
    XSync(d, False);
    return fault;
}

}  // namespace desktoptest
