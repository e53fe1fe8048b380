// A plug-in for the host's tests: reads its start-up INI, registers its endpoint as its window,
// asks the IDE a few things and writes what it got to a report file.
//   ide_test_plugin <ini> <report> answer|silent|veto
//   ide_test_plugin <ini> <report> queries <source>
// veto: asks to be the programmer (command 21) and answers every compile notice with "cancel".
// selection: reports every notice; at notice 8 fetches the editor's selection (0x800D) and the
// source (0x800B) and reports their texts from the hand-over files ("selection [text]",
// "source [text]").
// linecolour <line> <background> <foreground>: colours that line of the current source.
#include "loader/cMMObject.h"
#include "platform/MessageBus.h"
#include "tests/support/TestSupport.h"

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

// Takes the IDE's messages for at most `seconds`: `each` sees every one before a waiting sender
// gets its answer; it ends early when `each` says so or at WM_CLOSE.
template <class Each>
void Listen(platform::MessageEndpoint& ep, int seconds, Each each) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        auto m = ep.Receive(100);
        if (!m) continue;
        const bool more = each(*m);
        if (m->replyWanted) ep.Reply(*m, true);
        if (!more || m->name == "WM_CLOSE") break;
    }
}

// How long the plug-in waits for the IDE (its answers, its notices): far above any load, since a
// busy machine makes the test's steps between them slow; the test ends the plug-in when it is done.
constexpr int kListenSeconds = static_cast<int>(testsupport::kEventWait.count() / 1000);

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
        return ep.Send(manager, m, testsupport::kEventWaitMs).value_or(false);
    };
    loader::TMMObject block("PIB_" + std::to_string(pluginId));
    block.Open(4095);
    request("01112004_WM_PLG_UPDATE_SET", 1);
    if (mode == "silent") {
        report << "registered" << std::endl;
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (mode == "veto") {
        block.Reset();
        block.WriteString("Veto");
        request("01112004_WM_PLG_UPDATE_SET", 21);
        block.Reset();
        report << "programmer " << int(block.ReadByte()) << std::endl;
        Listen(ep, kListenSeconds, [&](const platform::BusMessage& m) {
            if (m.name == "WM_USER+200" && m.wParam == 256) {
                // The answer goes first (posted, the IDE is waiting for this notice), then the
                // notice is marked handled.
                block.Reset();
                block.WriteByte(0);
                ep.Post(manager, platform::BusMessage{"01112004_WM_PLG_UPDATE_SET", pluginId, 256});
                report << "vetoed" << std::endl;
            }
            return true;
        });
        return 0;
    }
    if (mode == "selection") {
        report << "ready" << std::endl;
        Listen(ep, kListenSeconds, [&](const platform::BusMessage& m) {
            if (m.name != "WM_USER+200") return true;
            report << "notice " << m.wParam << std::endl;
            if (m.wParam != 8) return true;
            auto fetch = [&](std::uint32_t code, const char* file) {
                request("01112004_WM_PLG_UPDATE_GET", code);
                std::ifstream in(IniValue(ini, file));
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            };
            report << "selection [" << fetch(0x800D, "FileSelected") << "]" << std::endl;
            report << "source [" << fetch(0x800B, "FileData") << "]" << std::endl;
            return true;
        });
        return 0;
    }
    if (mode == "linecolour" && argc > 6) {
        // Colours one line (request 15: the line, then background and foreground as the
        // Windows colour numbers, blue-green-red) and stays until it is closed.
        block.Reset();
        for (int i = 4; i <= 6; ++i) block.WriteInteger(static_cast<std::int32_t>(std::stol(argv[i])));
        request("01112004_WM_PLG_UPDATE_SET", 15);
        report << "coloured" << std::endl;
        Listen(ep, kListenSeconds, [](const platform::BusMessage&) { return true; });
        return 0;
    }
    if (mode == "queries" && argc > 4) {
        // The file queries on an open source, the RTF hand-over, a programmer entry, then
        // command 4 (a new, empty program).
        const std::string source = argv[4];
        auto get = [&](std::uint32_t code, const std::string& text, int index = -1) {
            block.Reset();
            block.WriteString(text);
            if (index >= 0) block.WriteInteger(index);
            request("01112004_WM_PLG_UPDATE_GET", code);
            block.Reset();
        };
        get(0x8006, source);
        report << "8006 " << int(block.ReadByte());
        for (int i = 0; i < 6; ++i) report << " [" << block.ReadString() << "]";
        report << " " << int(block.ReadByte()) << " " << block.ReadInteger() << " " << block.ReadInteger() << " "
               << int(block.ReadByte());
        for (int i = 0; i < 6; ++i) report << " " << block.ReadInteger();
        report << "\n";
        get(0x8006, source + ".not-open");
        report << "8006 missing " << int(block.ReadByte()) << "\n";
        get(0x800A, source);
        report << "800A " << block.ReadInteger() << "\n";
        get(0x8009, source, 0);
        report << "8009 " << int(block.ReadByte());
        report << " [" << block.ReadString() << "]\n";
        get(0x8009, source, 7);
        report << "8009 outside " << int(block.ReadByte()) << "\n";
        get(0x8011, "tarvel LOADER");
        report << "8011 " << int(block.ReadByte());
        for (int i = 0; i < 5; ++i) report << " [" << block.ReadString() << "]";
        report << "\n";
        get(0x8011, "Nobody");
        report << "8011 missing " << int(block.ReadByte()) << "\n";
        request("01112004_WM_PLG_UPDATE_GET", 0x800C);
        std::ifstream data(IniValue(ini, "FileData"));
        std::string first;
        std::getline(data, first);
        report << "800C " << first.substr(0, 12) << "\n";
        request("01112004_WM_PLG_UPDATE_SET", 4);
        report << "command 4" << std::endl;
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
    Listen(ep, kListenSeconds, [&](const platform::BusMessage& m) {
        if (m.name != "WM_USER+200") return true;
        report << "notice " << m.wParam << std::endl;
        return m.wParam != 4;
    });
    return 0;
}
