#pragma once
// Key presses for another program's window: the programmer entries' keystroke lists ("ctrl+P,
// alt+F, X"), which the IDE and QBAssembler send to a programmer they started. On an X11 desktop
// the program's first top-level window (found by its _NET_WM_PID) gets the input focus and the
// keys are typed through the XTest extension; libX11 and libXtst are loaded when first needed, so
// neither is needed to build or to start. Elsewhere (Wayland, off-screen, no display) nothing is
// sent and the answer says why.
#include <string>
#include <vector>

namespace platform {

// One key as the lists name it: a Windows virtual-key code (the first character of the key text,
// so "P" is the P key and "p", 0x70, is F1) with its modifier.
struct DesktopKey {
    int virtualKey = 0;
    bool ctrl = false, alt = false;
};

// "ctrl+P", "alt+F", "X": a modifier before the first "+" (alt or ctrl; any other is none) and the
// key text's first character. False for an item without a key.
bool ParseDesktopKey(const std::string& item, DesktopKey& out);

enum class DesktopKeysResult { Sent, NoDisplay, NoXTest, NoWindow, UnknownKey };
// The reason as the status bar shows it ("" for Sent).
std::string DescribeDesktopKeysResult(DesktopKeysResult r);

// The X11 key symbol of a virtual-key code (0 when the key has none).
unsigned long KeysymForVirtualKey(int virtualKey);

// Waits up to `waitMs` for a top-level window of process `pid` (calling `idle` between looks),
// focuses it and types `keys`. Keys without a symbol are skipped (the answer is then
// UnknownKey, the others are still typed).
DesktopKeysResult SendDesktopKeys(int pid, const std::vector<DesktopKey>& keys, int waitMs,
                                  void (*idle)(void*) = nullptr, void* idleData = nullptr);

}  // namespace platform
