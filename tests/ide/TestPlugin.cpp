// A plug-in for the host's tests: reads its start-up INI, registers its endpoint as its window,
// asks the IDE a few things and writes what it got to a report file.
//   ide_test_plugin <ini> <report> answer|silent|veto
// veto: asks to be the programmer (command 21) and answers every compile notice with "cancel".
#include "loader/cMMObject.h"
#include "platform/MessageBus.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string IniValue(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string ini = argv[1], reportPath = argv[2], mode = argv[3];
    const auto pluginId = static_cast<std::uint32_t>(std::stoul(IniValue(ini, "PluginID")));
    const auto manager = static_cast<std::uint64_t>(std::stoull(IniValue(ini, "ManagerID")));
    std::ofstream report(reportPath);
    platform::MessageEndpoint ep;
    if (!ep.Open()) return 3;
    auto request = [&](const char* name, std::uint32_t code) {
        platform::BusMessage m{name, pluginId, code};
        return ep.Send(manager, m, 5000).value_or(false);
    };
    loader::TMMObject block("PIB_" + std::to_string(pluginId));
    block.Open(4095);
    request("01112004_WM_PLG_UPDATE_SET", 1);
    if (mode == "silent") {
        report << "registered" << std::endl;
        std::this_thread::sleep_for(std::chrono::seconds(20));
        return 0;
    }
    if (mode == "veto") {
        block.Reset();
        block.WriteString("Veto");
        request("01112004_WM_PLG_UPDATE_SET", 21);
        block.Reset();
        report << "programmer " << int(block.ReadByte()) << std::endl;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            auto m = ep.Receive(100);
            if (!m) continue;
            if (m->name == "WM_USER+200" && m->wParam == 256) {
                // The answer goes first (posted, the IDE is waiting for this notice), then the
                // notice is marked handled.
                block.Reset();
                block.WriteByte(0);
                ep.Post(manager, platform::BusMessage{"01112004_WM_PLG_UPDATE_SET", pluginId, 256});
                report << "vetoed" << std::endl;
            }
            if (m->replyWanted) ep.Reply(*m, true);
            if (m->name == "WM_CLOSE") break;
        }
        return 0;
    }
    request("01112004_WM_PLG_UPDATE_GET", 0x8000);
    block.Reset();
    report << "ide " << block.ReadInteger() << "\n";
    for (int i = 0; i < 2; ++i) {
        request("01112004_WM_PLG_UPDATE_SET", 0x7000);
        block.Reset();
        report << "modal " << int(block.ReadByte()) << "\n";
    }
    report << "ready" << std::endl;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        auto m = ep.Receive(100);
        if (!m) continue;
        if (m->replyWanted) ep.Reply(*m, true);
        if (m->name == "WM_USER+200") {
            report << "notice " << m->wParam << std::endl;
            if (m->wParam == 4) break;
        }
    }
    return 0;
}
