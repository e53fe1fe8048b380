#include "loader/cMMServer.h"

#include <algorithm>

namespace loader {

TMMServer::TMMServer(std::string name, int size, std::filesystem::path busFolder)
    : TMMObject(std::move(name)), window_(std::move(busFolder)) {
    Open(size);
    ClearRing();
    // Without a message folder the texts are still kept and the block still served to nobody;
    // the program goes on as it would with no listener.
    if (window_.Open()) PostServer(0, kServerStarted, window_.handle());
}

TMMServer::~TMMServer() {
    PostServer(0, kServerStopped, 0);
    window_.Close();
}

void TMMServer::PostServer(std::uint64_t to, std::uint32_t code, std::uint64_t lParam) {
    platform::BusMessage m;
    m.name = ServerMsg;
    m.wParam = code;
    m.lParam = lParam;
    if (to == 0)
        window_.Broadcast(m);
    else
        window_.Post(to, m);  // posted, never sent: the server never waits for a listener
}

void TMMServer::ClearRing() {
    Ring.assign(kRingSlots, std::string());
    NextSlot = 0;
}

std::string TMMServer::GetSlot(int slot) const {
    if (slot < 0 || slot >= kRingSlots) return {};
    return Ring[static_cast<std::size_t>(slot)];
}

bool TMMServer::HandleClientMessage(const platform::BusMessage& message) {
    if (message.name != ClientMsg) return false;
    switch (message.wParam) {
    case kClientRegister:
        Clients.push_back(message.lParam);
        PostServer(message.lParam, kClientAccepted, window_.handle());
        return true;
    case kClientUnregister: {
        auto it = std::find(Clients.begin(), Clients.end(), message.lParam);
        if (it != Clients.end()) Clients.erase(it);
        return true;
    }
    case kClientFetch:
        Reset();
        // The block is written only under the mutex; when another program keeps it past the
        // wait, the block stays as it is and the listener hears that nothing was written.
        if (!Lock()) return false;
        WriteString(message.lParam < static_cast<std::uint64_t>(kRingSlots) ? GetSlot(static_cast<int>(message.lParam))
                                                                           : std::string());
        Unlock();
        return true;
    default:
        return false;
    }
}

void TMMServer::AddMessage(const std::string& text) {
    Ring[static_cast<std::size_t>(NextSlot)] = text;
    if (HasClients())
        for (std::uint64_t client : Clients) PostServer(client, kTextStored, static_cast<std::uint64_t>(NextSlot));
    NextSlot = (NextSlot + 1) % kRingSlots;
}

void TMMServer::ProcessMessages() {
    while (auto m = window_.Receive(0)) window_.Reply(*m, HandleClientMessage(*m));
}

TMMClient::TMMClient(std::string name, int size, std::filesystem::path busFolder)
    : TMMObject(std::move(name)), window_(std::move(busFolder)) {
    Open(size);
    window_.Open();
}

platform::BusMessage TMMClient::Client(std::uint32_t code, std::uint64_t lParam) const {
    platform::BusMessage m;
    m.name = ClientMsg;
    m.wParam = code;
    m.lParam = lParam;
    return m;
}

bool TMMClient::Register(std::uint64_t server) { return window_.Post(server, Client(kClientRegister, handle())); }

bool TMMClient::Unregister(std::uint64_t server) {
    return window_.Post(server, Client(kClientUnregister, handle()));
}

std::optional<std::string> TMMClient::Fetch(std::uint64_t server, int slot, int timeoutMs) {
    auto handled = window_.Send(server, Client(kClientFetch, static_cast<std::uint64_t>(slot)), timeoutMs);
    if (!handled || !*handled || !Lock()) return std::nullopt;
    Reset();
    std::string text = ReadString();
    Unlock();
    return text;
}

}  // namespace loader
