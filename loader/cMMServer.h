#pragma once
// The serving side of a notification channel: a ring of texts, the registered listeners, and
// the answers to their requests. A listener registers with its endpoint's handle, is told the
// slot of every new text, and asks for a slot's text, which the server copies into the shared
// block for it to read. Also the listener's side (TMMClient), for the programs that follow one.
#include "loader/cMMObject.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace loader {

// The loader's channel.
inline constexpr const char* kLoaderChannelName = "SN_TVBOOT_08092009";
inline constexpr int kLoaderChannelSize = 512;

class TMMServer : public TMMObject {
public:
    static constexpr int kRingSlots = 512;

    // Opens the block and this server's endpoint in `busFolder` (empty: the user's default
    // folder), and broadcasts that it has started.
    TMMServer(std::string name, int size, std::filesystem::path busFolder = {});
    // Broadcasts that it stops, then closes the block.
    ~TMMServer() override;

    void ClearRing();
    // The slot's text; empty for a number outside the ring.
    std::string GetSlot(int slot) const;
    // Handles one message of the client kind; true when it was one.
    bool HandleClientMessage(const platform::BusMessage& message);
    bool HasClients() const { return !Clients.empty(); }
    // Stores `text` in the next slot and tells every listener which slot it went to.
    void AddMessage(const std::string& text);
    // Handles every message that has arrived (call it wherever the program waits).
    void ProcessMessages();

    // The server's endpoint: its handle goes out with the codes 10 and 12.
    std::uint64_t handle() const { return window_.handle(); }
    int fd() const { return window_.fd(); }
    bool Connected() const { return window_.IsOpen(); }

    std::vector<std::uint64_t> Clients;
    std::vector<std::string> Ring;
    int NextSlot = 0;

private:
    void PostServer(std::uint64_t to, std::uint32_t code, std::uint64_t lParam);
    platform::MessageEndpoint window_;
};

class TMMClient : public TMMObject {
public:
    TMMClient(std::string name, int size, std::filesystem::path busFolder = {});
    bool Connected() const { return window_.IsOpen(); }
    std::uint64_t handle() const { return window_.handle(); }

    // Registers with / leaves the server whose handle came with code 10 or 12.
    bool Register(std::uint64_t server);
    bool Unregister(std::uint64_t server);
    // Asks the server for a slot's text and reads it from the block; nothing when the server did
    // not answer or could not write the block.
    std::optional<std::string> Fetch(std::uint64_t server, int slot, int timeoutMs = 1000);
    // The next message from a server.
    std::optional<platform::BusMessage> Receive(int timeoutMs) { return window_.Receive(timeoutMs); }

private:
    platform::BusMessage Client(std::uint32_t code, std::uint64_t lParam) const;
    platform::MessageEndpoint window_;
};

}  // namespace loader
