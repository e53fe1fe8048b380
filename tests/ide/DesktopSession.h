#pragma once
// A private X display with a window manager, as a test's second X client sees it: the managed
// windows of a process, the active window, a window of its own that takes the focus, and keys
// typed through XTest. No X11 header is seen by the tests (its macros clash with GoogleTest's).
#include <memory>
#include <string>
#include <vector>

namespace desktoptest {

using WindowId = unsigned long;
constexpr WindowId kNoWindow = 0;

class Desktop {
public:
    explicit Desktop(const std::string& display);
    ~Desktop();
    bool Open() const;
    bool WindowManagerRuns();
    WindowId Active();
    // The managed window that holds the X keyboard focus (the window the keys typed now go to),
    // kNoWindow when none does. The window manager tells the active window after it has given the
    // focus: for a moment the two differ.
    WindowId Focus();
    // What the desktop shows, for a failure's message: the active and the focused window, and
    // every managed window (process, title, boxes marked) bottom to top.
    std::string Describe();
    // The window's title as the window manager shows it.
    std::string Title(WindowId w);
    // The managed top-level windows of process `pid`: its main window, and the boxes and dialogs
    // (the windows transient for another).
    WindowId MainWindowOf(long pid);
    std::vector<WindowId> BoxesOf(long pid);
    // The managed top-level windows of every client, bottom to top, as the X server stacks the
    // window manager's frames around them (XQueryTree of the root window).
    std::vector<WindowId> Stacking();
    // Whether process `pid` shows a window that no window manager handles (a hint, a tool tip).
    bool ShowsUnmanagedWindow(long pid);
    // A plain window of this client, mapped: the window manager gives it the focus.
    WindowId MapOtherWindow();
    void Destroy(WindowId w);
    // A click of the first mouse button at a point of window `w`, given as fractions of its size.
    void Click(WindowId w, double x, double y);
    // One key typed (an X key symbol), with Control, Alt or Shift held when asked, into window `w`
    // only: the server is held while the focus is read and the key typed, so nothing moves the
    // focus between. False, with nothing typed, when the focus is elsewhere.
    bool TypeInto(WindowId w, unsigned long keysym, bool ctrl = false, bool alt = false, bool shift = false);
    // The key of a character of plain text: letters (Shift held for a capital), digits, blanks,
    // line ends and the marks of a file name ("/", "-", ".", "=", "_").
    struct Key {
        unsigned long keysym = 0;
        bool shift = false;
    };
    static Key KeyOf(char c);
    // The pixels of window `w` as the X server holds them, 0xRRGGBB row by row; empty when the
    // window cannot be read.
    struct Image {
        unsigned width = 0, height = 0;
        std::vector<unsigned long> pixels;
    };
    Image Grab(WindowId w);
    // Files dragged from this client and dropped on window `w` at a point given as fractions of
    // its size, as a file manager drops them (XDND: enter, position, drop, the "text/uri-list"
    // handed over on request). Empty when the drop was taken and finished, else what went wrong.
    std::string DropFiles(WindowId w, double x, double y, const std::vector<std::string>& paths, int ms);
    // Asks the window manager to make `w` the active window, as a task bar does, and returns once
    // it has handled the request (the focus is given; the active window may be told a moment later).
    void Activate(WindowId w);
    // Asks for `w` to stand at x, y with the given size (on the screen, in pixels).
    void Place(WindowId w, int x, int y, unsigned width, unsigned height);
    // Asks the window manager to maximise `w` (both ways), and to minimise (iconify) it, as the
    // buttons of its frame do.
    void Maximise(WindowId w);
    void Minimise(WindowId w);
    // Asks the window manager to close `w`, as the close button of its frame (and Alt+F4) do: it
    // sends the window's program WM_DELETE_WINDOW.
    void Close(WindowId w);
    // What the window manager says of `w`: maximised both ways (_NET_WM_STATE), minimised
    // (WM_STATE iconic).
    bool Maximised(WindowId w);
    bool Minimised(WindowId w);
    // A round trip through the window manager: it has handled every event that came before (a
    // window mapped, and the focus it gave on mapping) once this returns true.
    bool SyncWithWindowManager(int ms);
    // A round trip through the program that made `w` (_NET_WM_PING, which the toolkit answers as it
    // reads that window's events in order): true once it has answered, so it has read every key
    // typed before; false when no answer came within `ms`.
    bool Ping(WindowId w, int ms);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace desktoptest
