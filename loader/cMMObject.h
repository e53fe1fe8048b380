#pragma once
// A named shared-memory block with its companion mutex and the two registered messages of the
// loader's notification channel. Shared by name between the processes of one user.
#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"

#include <cstdint>
#include <string>

namespace loader {

// The registered messages of the channel.
inline constexpr const char* kServerMessage = "WM_TARVEL18_SERVER";
inline constexpr const char* kClientMessage = "WM_TARVEL18_CLIENT";

// Codes in the first message parameter.
enum ChannelCode : std::uint32_t {
    kServerStarted = 10,    // broadcast when a server starts; lParam: the server's handle
    kServerStopped = 11,    // broadcast when it ends
    kClientAccepted = 12,   // to a listener that has just registered; lParam: the server's handle
    kTextStored = 13,       // to every listener; lParam: the slot of the new text
    kClientRegister = 250,  // lParam: the listener's handle
    kClientUnregister = 251,
    kClientFetch = 252,     // lParam: the slot whose text the listener wants in the block
};

class TMMObject {
public:
    explicit TMMObject(std::string name);
    virtual ~TMMObject();
    TMMObject(const TMMObject&) = delete;
    TMMObject& operator=(const TMMObject&) = delete;

    // Creates or opens the block of `size` bytes and its mutex ("<name>Mutex"). Does nothing when
    // the block is open; leaves it closed (Size 0) when it cannot be had.
    void Open(int size);
    void Close();
    // Waits at most 500 ms for the mutex; true when it was obtained.
    bool Lock();
    bool Unlock();
    void Skip(int count) { Position += count; }
    void Reset() { Position = 0; }
    // Writes `text` at Position as a zero-terminated string, cut to what fits before the block's end.
    void WriteString(const std::string& text);
    // Reads the zero-terminated string at Position (for listeners) and moves past it; a string
    // that runs to the block's end is cut there.
    std::string ReadString();
    // 4-byte little-endian integers and single bytes at Position. An access that would pass the
    // block's end does nothing (a read gives 0), leaves Position and sets Overrun.
    void WriteInteger(std::int32_t value);
    void WriteByte(std::uint8_t value);
    std::int32_t ReadInteger();
    std::uint8_t ReadByte();
    bool IsOpen() const { return block_.IsOpen(); }

    const std::uint8_t* View() const { return block_.data(); }

    int Position = 0;
    int Size = 0;
    bool Overrun = false;
    std::string Name;
    std::string ServerMsg = kServerMessage;
    std::string ClientMsg = kClientMessage;

private:
    platform::SharedMemory block_;
    platform::SharedMutex Mutex;
};

}  // namespace loader
