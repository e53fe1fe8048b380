#pragma once
// The MPLAB project file (".pjt") written beside the HEX file when MPLAB is the programmer: the
// HEX file as the target and the device as MPLAB's device code.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;

class TMPLAB {
public:
    explicit TMPLAB(fs::path appFolder) : appFolder_(std::move(appFolder)) {}
    std::string Options;
    std::map<std::string, unsigned> Devices;  // lower-case names; the first line of a name wins
    std::vector<std::string> Template;

    void Clear();
    void AddDevice(const std::string& line);
    void AddDefaultDevices();
    void AddDefaultTemplate();
    bool LoadDeviceFile();
    bool LoadTemplateFile();
    std::string GetDeviceID(const std::string& device) const;
    int GetDevMode() const;
    void BuildProject(const std::string& hexName, const std::string& device);
    // Writes the project beside the HEX file and returns its path; empty when it cannot be written.
    std::string CreateProjectFile(const fs::path& hexPath, const std::string& device);

private:
    fs::path appFolder_;
};

}  // namespace ide
