/*
 * Finds the serial port the board is plugged into by reading the sysfs tree. Names under class/tty
 * that have a device folder become ports, each is described from the USB folders above it, and the
 * list is narrowed by description and then by hardware id. ResolveBoardPort is the entry for a
 * caller that may already have a port name. No state is kept, so each call scans the tree afresh.
 */
#include "loader/ComPortList.h"

#include "loader/BoardProtocol.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace loader {

namespace fs = std::filesystem;

namespace {

// First line of a small sysfs attribute file, without blanks and control characters at its ends.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // A missing, unreadable or empty attribute gives an empty string, which callers treat as "not
    // in this folder".
    if (!in || !std::getline(in, line)) return {};
    auto keep = [](unsigned char c) { return c > ' '; };
    auto first = std::find_if(line.begin(), line.end(), keep);
    auto last = std::find_if(line.rbegin(), line.rend(), keep).base();
    // A line of blanks alone leaves first at the end and last at the beginning, so the order test
    // must come before the string is built.
    return first < last ? std::string(first, last) : std::string();
}

// The ids are compared as exact text with the %04X form of BoardHardwareId, so hex letters need
// one case: "a6f0" becomes "A6F0".
std::string UpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool LessCaseBlind(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The tty's device folder, resolved inside the sysfs tree; empty for a tty without a device
// (virtual consoles, pseudo-terminals).
fs::path DeviceFolder(const fs::path& sysfsRoot, const std::string& tty) {
    std::error_code ec;
    const fs::path link = sysfsRoot / "class" / "tty" / tty / "device";
    if (!fs::exists(link, ec)) return {};
    // The links are resolved so that parent_path climbs the real device tree; on the unresolved
    // link it would climb back through class/tty.
    return fs::canonical(link, ec);
}

PortEntry DescribePort(const fs::path& sysfsRoot, const std::string& tty) {
    PortEntry entry;
    entry.PortName = "/dev/" + tty;
    // Resolved like the device folder, otherwise the two paths might never compare equal and the
    // climb would go on past the sysfs root.
    const fs::path top = fs::weakly_canonical(sysfsRoot);
    std::string interfaceName;
    // Walk up from the port's device to the USB device that carries the ids; the interface folder
    // on the way may name itself too.
    for (fs::path dir = DeviceFolder(sysfsRoot, tty); !dir.empty() && dir != top && dir != dir.parent_path();
         dir = dir.parent_path()) {
        // The folder nearest the port wins; once a name is found, folders further up cannot
        // replace it.
        if (interfaceName.empty()) interfaceName = ReadAttribute(dir / "interface");
        const std::string vendor = ReadAttribute(dir / "idVendor");
        const std::string product = ReadAttribute(dir / "idProduct");
        if (vendor.empty() || product.empty()) continue;
        entry.HardwareId = "FTDIBUS\\COMPORT&VID_" + UpperCase(vendor) + "&PID_" + UpperCase(product);
        entry.Description = ReadAttribute(dir / "product");
        // The blank is added just between two names: a product "A" with interface "B" gives "A B",
        // an empty product gives "B".
        if (!interfaceName.empty())
            entry.Description += (entry.Description.empty() ? "" : " ") + interfaceName;
        break;
    }
    return entry;
}

}  // namespace

std::string BoardHardwareId() {
    char id[64];
    std::snprintf(id, sizeof id, "FTDIBUS\\COMPORT&VID_%04X&PID_%04X", kBoardUsbVendor, kBoardUsbProduct);
    return id;
}

std::vector<std::string> GetSerialCommPorts(const fs::path& sysfsRoot) {
    std::vector<std::string> ports;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysfsRoot / "class" / "tty", ec)) {
        const std::string tty = entry.path().filename().string();
        if (!DeviceFolder(sysfsRoot, tty).empty()) ports.push_back("/dev/" + tty);
    }
    std::sort(ports.begin(), ports.end(), LessCaseBlind);
    // unique drops equal neighbours only, so it relies on the sort above and takes two names as
    // equal when neither sorts before the other.
    ports.erase(std::unique(ports.begin(), ports.end(),
                            [](const std::string& a, const std::string& b) {
                                return !LessCaseBlind(a, b) && !LessCaseBlind(b, a);
                            }),
                ports.end());
    return ports;
}

std::vector<PortEntry> GetEnumPorts(const fs::path& sysfsRoot) {
    std::vector<PortEntry> entries;
    for (const std::string& port : GetSerialCommPorts(sysfsRoot)) {
        PortEntry entry = DescribePort(sysfsRoot, fs::path(port).filename().string());
        // A port with no USB ids above it keeps an empty description and drops out here.
        if (!entry.Description.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<PortEntry> ListBoardPorts(const fs::path& sysfsRoot) {
    std::vector<PortEntry> result;
    for (PortEntry& entry : GetEnumPorts(sysfsRoot))
        if (entry.Description.find(kBoardDescription) != std::string::npos) result.push_back(std::move(entry));
    return result;
}

std::optional<std::string> FindBoardPort(const fs::path& sysfsRoot) {
    const std::string wanted = BoardHardwareId();
    // Description and hardware id must both match. With several boards the first in text order
    // wins, so /dev/ttyUSB10 comes before /dev/ttyUSB2.
    for (const PortEntry& entry : ListBoardPorts(sysfsRoot))
        if (entry.HardwareId == wanted) return entry.PortName;
    return std::nullopt;
}

std::optional<std::string> ResolveBoardPort(const std::string& optionPort, const char* environmentPort,
                                            const fs::path& sysfsRoot) {
    // A port named by the user is returned as it stands, without a look at sysfs; a null or empty
    // environment value counts as not set.
    if (!optionPort.empty()) return optionPort;
    if (environmentPort && *environmentPort) return std::string(environmentPort);
    return FindBoardPort(sysfsRoot);
}

}  // namespace loader
