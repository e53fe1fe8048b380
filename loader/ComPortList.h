#pragma once
// Finding the board's serial port. Linux lists its serial ports in /sys/class/tty; for a USB
// converter the device folder above the port carries the USB ids (idVendor, idProduct) and the
// product name, which play the parts of the Windows hardware id and device description.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace loader {

// One serial port: the device path ("/dev/ttyUSB0"), the description (the USB product name,
// then the interface name when there is one) and the hardware id
// ("FTDIBUS\COMPORT&VID_0403&PID_6001"; empty for a port that is not on USB).
struct PortEntry {
    std::string PortName;
    std::string Description;
    std::string HardwareId;
};

// The hardware id the board's converter has.
std::string BoardHardwareId();

// The serial ports present (every tty with a device behind it), sorted as text without regard to
// case, without duplicates. `sysfsRoot` is "/sys" except in tests.
std::vector<std::string> GetSerialCommPorts(const std::filesystem::path& sysfsRoot);
// An entry for every present port that has a description.
std::vector<PortEntry> GetEnumPorts(const std::filesystem::path& sysfsRoot);
// The entries of the present ports whose description names the board, in port order.
std::vector<PortEntry> ListBoardPorts(const std::filesystem::path& sysfsRoot);
// The board's port: the first listed board port whose hardware id is the board's.
std::optional<std::string> FindBoardPort(const std::filesystem::path& sysfsRoot);

// The port to use: the --port option, else the TARVEL_LOADER_PORT setting (`environmentPort`),
// else the one found in `sysfsRoot`; nothing when none of them gives one.
std::optional<std::string> ResolveBoardPort(const std::string& optionPort, const char* environmentPort,
                                            const std::filesystem::path& sysfsRoot);

}  // namespace loader
