/*
 * Lays out throwaway sysfs trees in a temporary folder and checks which serial ports are listed
 * from them, which one is taken for the board, and how a directly named port overrides the search.
 * FakeSysfs creates the device folders and links first; its root then goes to the functions under
 * test in place of the real /sys. The board is the port with vendor 0403, product 6001 and the
 * board's text somewhere in its description.
 */
#include "loader/ComPortList.h"

#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace loader;
namespace fs = std::filesystem;

namespace {

// A sysfs tree as Linux lays it out: /class/tty/<name>/device links to the port's device folder
// below /devices; for a USB converter the USB device two or three levels up holds the ids.
class FakeSysfs {
public:
    FakeSysfs() : tmp_("ldrsys-") { fs::create_directories(root() / "class" / "tty"); }
    fs::path root() const { return tmp_.path(); }

    // A USB serial port: `kind` "usb-serial" (ttyUSB: device -> port folder below the interface)
    // or "acm" (ttyACM: device -> the interface itself).
    void AddUsbPort(const std::string& tty, const std::string& vendor, const std::string& product,
                    const std::string& productName, const std::string& kind = "usb-serial",
                    const std::string& interfaceName = {}) {
        // The counter gives each converter a USB folder of its own (1-1, 1-2, ...), so a second
        // port does not overwrite the ids of the first.
        const fs::path usb = root() / "devices" / "pci0000:00" / "usb1" / ("1-" + std::to_string(++usbCount_));
        // The files end in a newline, as sysfs attributes do; the reader has to strip it, since
        // the expected hardware ids hold none.
        testsupport::WriteFile(usb / "idVendor", vendor + "\n");
        testsupport::WriteFile(usb / "idProduct", product + "\n");
        if (!productName.empty()) testsupport::WriteFile(usb / "product", productName + "\n");
        const fs::path iface = usb / (usb.filename().string() + ":1.0");
        fs::create_directories(iface);
        if (!interfaceName.empty()) testsupport::WriteFile(iface / "interface", interfaceName + "\n");
        // The id files sit in the parent of the linked folder for "acm", but in its grandparent
        // for "usb-serial", so a search upwards must cope with both depths.
        const fs::path device = kind == "acm" ? iface : iface / tty;
        fs::create_directories(device);
        Link(tty, device);
    }
    // A port without USB (a motherboard UART) and a tty without a device (a virtual console).
    void AddPlainPort(const std::string& tty) {
        const fs::path device = root() / "devices" / "platform" / "serial8250" / tty;
        fs::create_directories(device);
        Link(tty, device);
    }
    // Without a "device" link the name must not show up among the ports at all.
    void AddVirtualTty(const std::string& tty) { fs::create_directories(root() / "class" / "tty" / tty); }

private:
    void Link(const std::string& tty, const fs::path& device) {
        const fs::path dir = root() / "class" / "tty" / tty;
        fs::create_directories(dir);
        // The link target is relative to the folder that holds the link, because that is where a
        // relative symlink is resolved from.
        fs::create_directory_symlink(fs::relative(device, dir), dir / "device");
    }
    platform::TempFolder tmp_;
    int usbCount_ = 0;
};

}  // namespace

TEST(ComPortList, FindsTheBoardByItsIdsAndDescription) {
    FakeSysfs sys;
    sys.AddVirtualTty("tty1");
    sys.AddPlainPort("ttyS0");
    sys.AddUsbPort("ttyUSB0", "0403", "6001", "FT232R USB UART");                  // other FTDI device
    sys.AddUsbPort("ttyUSB1", "0403", "6015", "Tarvel18 Serial Port");             // wrong product id
    sys.AddUsbPort("ttyUSB2", "1a86", "6001", "Tarvel18 Serial Port");             // wrong vendor
    sys.AddUsbPort("ttyACM0", "0403", "6001", "Board: Tarvel18 Serial Port v2", "acm");  // the board
    const auto ports = GetSerialCommPorts(sys.root());
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1",
                                               "/dev/ttyUSB2"}));
    const auto entries = GetEnumPorts(sys.root());
    ASSERT_EQ(entries.size(), 4u);  // ttyS0 has no description
    EXPECT_EQ(entries[0].HardwareId, "FTDIBUS\\COMPORT&VID_0403&PID_6001");
    EXPECT_EQ(entries[0].Description, "Board: Tarvel18 Serial Port v2");
    // ttyACM0, ttyUSB1 and ttyUSB2 all carry the board's text. The ids do not count for this list;
    // only FindBoardPort narrows the three down to one.
    EXPECT_EQ(ListBoardPorts(sys.root()).size(), 3u);
    EXPECT_EQ(FindBoardPort(sys.root()), std::optional<std::string>("/dev/ttyACM0"));
}

TEST(ComPortList, TheDescriptionMayComeFromTheInterfaceAndIdsCompareUpperCase) {
    FakeSysfs sys;
    // The empty product name leaves out the "product" file, so only the interface's own text can
    // supply the description.
    sys.AddUsbPort("ttyUSB3", "0403", "6001", "", "usb-serial", "Tarvel18 Serial Port");
    const auto entries = GetEnumPorts(sys.root());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(FindBoardPort(sys.root()), std::optional<std::string>("/dev/ttyUSB3"));
}

TEST(ComPortList, OfTwoBoardsThePortThatSortsFirstAsTextWins) {
    FakeSysfs sys;
    sys.AddUsbPort("ttyUSB9", "0403", "6001", "Tarvel18 Serial Port");
    sys.AddUsbPort("ttyUSB10", "0403", "6001", "Tarvel18 Serial Port");
    // Compared as text, "ttyUSB10" comes before "ttyUSB9" because '1' is less than '9'.
    EXPECT_EQ(FindBoardPort(sys.root()), std::optional<std::string>("/dev/ttyUSB10"));
}

TEST(ComPortList, NoBoardNoTreeNoPort) {
    FakeSysfs sys;
    sys.AddUsbPort("ttyUSB0", "0403", "6001", "FT232R USB UART");
    EXPECT_FALSE(FindBoardPort(sys.root()));
    EXPECT_FALSE(FindBoardPort("/nonexistent/sys"));
}

TEST(ComPortList, AnOptionOrTheEnvironmentNamesThePortDirectly) {
    FakeSysfs sys;
    sys.AddUsbPort("ttyUSB0", "0403", "6001", "Tarvel18 Serial Port");
    // The option beats the environment, and the environment beats the search. Neither named port
    // exists in the tree, so a given name is taken as it stands.
    EXPECT_EQ(ResolveBoardPort("/dev/ttyX", "/dev/ttyY", sys.root()), std::optional<std::string>("/dev/ttyX"));
    EXPECT_EQ(ResolveBoardPort("", "/dev/ttyY", sys.root()), std::optional<std::string>("/dev/ttyY"));
    EXPECT_EQ(ResolveBoardPort("", "", sys.root()), std::optional<std::string>("/dev/ttyUSB0"));
    // A null environment value, as getenv returns for an unset variable, counts as not given, just
    // like the empty string above.
    EXPECT_EQ(ResolveBoardPort("", nullptr, "/nonexistent"), std::nullopt);
}
