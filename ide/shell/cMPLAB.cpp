/*
 * Builds an MPLAB project as text from a template with three macros and a table that maps device
 * names to codes. CreateProjectFile is the entry: it has BuildProject fill Devices and Template,
 * then writes the lines beside the HEX file. Both tables come from files in the application folder
 * when these can be read, and otherwise from the lists built in here. Options must be set before
 * the build, since GetDevMode reads the development mode from it. After a build, Template holds
 * the finished project and no longer the raw template.
 */
#include "ide/shell/cMPLAB.h"

#include "ide/shell/cUtilities.h"
#include "ide/source-model/OSFolders.h"
#include "platform/Files.h"
#include "platform/TextList.h"

#include <cstdio>

namespace ide {

namespace {

// MPLAB's own device codes: they follow no rule, so they are a table.
const char* const kDefaultDevices[] = {
    "12C508=0x2508", "12C508A=0x508a", "12C509=0x2509", "12C509A=0x509a", "12CR509A=0xd09a",
    "12CE518=0x2518", "12CE519=0x2519", "12C671=0x2671", "12C672=0x2672", "12CE673=0x2673", "12CE674=0x2674",
    "14000=0x4000", "16C432=0x6432", "16C433=0x6433", "16C505=0x2505", "16C52=0x6c52", "16C54=0x6c54",
    "16CR54=0xdc54", "16C54A=0x654a", "16CR54A=0xd54a", "16C54B=0x654b", "16CR54B=0xd54b", "16C54C=0x654c",
    "16CR54C=0xd54c", "16HV540=0x6540", "16C55=0x6c55", "16C55A=0x655a", "16C554=0x6554", "16C558=0x6558",
    "16C56=0x6c56", "16C56A=0x656a", "16CR56A=0xd56a", "16C57=0x6c57", "16CR57A=0xd57a", "16CR57B=0xd57b",
    "16C57C=0x657c", "16CR57C=0xd57c", "16C58A=0x658a", "16CR58A=0xd58a", "16C58B=0x658b", "16CR58B=0xd58b",
    "16C61=0x6c61", "16C62=0x6c62", "16CR62=0xdc62", "16C62A=0x662a", "16C62B=0x662b", "16C620=0x6620",
    "16C620A=0x620a", "16CR620A=0xd20a", "16C621=0x6621", "16C621A=0x621a", "16C622=0x6622",
    "16C622A=0x622a", "16CE623=0x6623", "16CE624=0x6624", "16CE625=0x6625", "16F627=0x6627", "16F628=0x6628",
    "16C63=0x6c63", "16CR63=0x6d63", "16C63A=0x663a", "16C64=0x6c64", "16CR64=0xdc64", "16C64A=0x664a",
    "16C642=0x6642", "16C65=0x6c65", "16CR65=0x6d65", "16C65A=0x665a", "16C65B=0x665b", "16C66=0x6c66",
    "16C662=0x6662", "16C67=0x6c67", "16C71=0x6c71", "16C710=0x6710", "16C711=0x6711", "16C712=0x6712",
    "16C715=0x6715", "16C716=0x6716", "16C717=0x6717", "16C72=0x6c72", "16CR72=0x6d72", "16C72A=0x672a",
    "16C73=0x6c73", "16F73=0x673f", "16C73A=0x673a", "16C73B=0x673b", "16C74=0x6c74", "16F74=0x674f",
    "16C74A=0x674a", "16C74B=0x674b", "16C745=0x6745", "16C76=0x6c76", "16F76=0x676f", "16C765=0x6765",
    "16C77=0x6c77", "16F77=0x677f", "16C770=0x6770", "16C771=0x6771", "16C773=0x6773", "16C774=0x6774",
    "16C781=0x6781", "16C782=0x6782", "16CR83=0xdc83", "16F83=0x6c83", "16F83A=0x6f83", "16C84=0x6c84",
    "16CR84=0xdc84", "16F84=0x684a", "16F84A=0x6F84", "16F85=0x6f85", "16F86=0x6f86", "16F870=0x870f",
    "16F871=0x871f", "16F872=0x872f", "16F873=0x873f", "16F874=0x874f", "16F876=0x876f", "16F877=0x877f",
    "16F877A=0x877a", "16C923=0x6923", "16C924=0x6924", "16C925=0x6925", "16C926=0x6926", "17C42=0x7c42",
    "17CR42=0xe42a", "17C42A=0x742a", "17C43=0x7c43", "17CR43=0xec43", "17C44=0x7c44", "17C752=0x7752",
    "17C756=0x7756", "17C756A=0x756a", "17C762=0x7762", "17C766=0x7766", "18F020=0x8020", "18C242=0x8242",
    "18F242=0x242f", "18F248=0x8248", "18C252=0x8252", "18F252=0x252f", "18F258=0x8258", "18C442=0x8442",
    "18F442=0x442f", "18F448=0x8448", "18C452=0x8452", "18F452=0x452f", "18F458=0x8458", "18C601=0x8601",
    "18C658=0x8658", "18C801=0x8801", "18C858=0x8858", "12F629=0x2629", "12F675=0x2675", "16F876A=0x876A",
};

// The three $...$ macros are filled in by BuildProject and must match its spelling exactly, case
// included. Line ends are added there, so the entries carry none.
const char* const kDefaultTemplate[] = {
    "[PROJECT]", "Target=$hex-filename$", "Development_Mode=$dev-mode$", "Processor=$target-device$",
    "ToolSuite=microEngineering Labs Inc.", "[Fuses]", "Frequency=4000000.000000", "ClockSource=1", "Mode=0",
    "WDTEnable=0", "WDTBreak=0", "WDTPrescale=713", "StackBreak=0", "Freeze=1", "EmulatorMemory=1", "ShortWrites=0",
    "PwrSetting=0", "OSC_Settings=0", "ProgBankRegEnable=0", "BankRegStartAddress=0", "BankRegEndAddress=0",
    "DisableIoPins=0", "12CXXX_MCLR_ENABLE=0", "CPP2_ENABLE=0", "LPSC_ENABLE=0", "MCLRPU_ENABLE=0", "[Directories]",
    "Include=", "Library=", "LinkerScript=", "[Target Data]", "FileList=", "BuildTool=", "OptionString=",
    "AdditionalOptionString=", "BuildRequired=0", "[Trace-Config]", "GetAddress=1", "AddressWidth=5.000000",
    "GetOpcode=1", "OpcodeWidth=5.000000", "GetLabel=1", "LabelWidth=8.000000", "GetInstruction=1",
    "InstructionWidth=10.000000", "InstructionRaw=1", "GetSrcAddr=1", "SrcAddrWidth=4.000000", "SrcAddrRaw=1",
    "GetSrcValue=1", "SrcValueWidth=4.000000", "GetDstAddr=1", "DstAddrWidth=4.000000", "DstAddrRaw=1",
    "GetDstValue=1", "DstValueWidth=4.000000", "GetExtInputs=1", "ExtInputsWidth=9.000000", "ExtInputsHexFmt=0",
    "GetTimeStamp=1", "TimeStampWidth=11.000000", "TimeStampDiplay=0", "TraceLines=100", "TraceFull=0",
    "CodeCoverageReset=1",
};

}  // namespace

// Replaces one occurrence only and compares case-sensitively; without a match the text stays as it
// was and the result is false. The plug-in code uses it too, for the folder macros in a target.
bool ReplaceFirstOf(std::string& text, const std::string& macro, const std::string& value) {
    const size_t at = text.find(macro);
    if (at == std::string::npos) return false;
    text.replace(at, macro.size(), value);
    return true;
}

void TMPLAB::Clear() {
    Devices.clear();
    Template.clear();
}

// Takes one "name=code" line, the code being decimal or, after "0x" or "$", hexadecimal.
// "16F84A=0x6F84" is lower-cased as a whole and stored as "16f84a" with 0x6F84. A line without '='
// is ignored.
void TMPLAB::AddDevice(const std::string& raw) {
    const std::string line = LowerAscii(raw);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    const std::string name = Trim(line.substr(0, eq));
    std::string id = Trim(line.substr(eq + 1));
    unsigned value = 0;
    int base = 10;
    if (StartsWith(id, "0x")) id = id.substr(2), base = 16;
    else if (StartsWith(id, "$")) id = id.substr(1), base = 16;
    try {
        size_t used = 0;
        const unsigned long v = std::stoul(id, &used, base);
        // A code with anything left over after the number, such as "12zz", counts as 0, as does
        // one that makes stoul throw because it is empty or out of range. The device is still
        // entered, with code 0.
        value = used == id.size() ? static_cast<unsigned>(v) : 0;
    } catch (...) {
        value = 0;
    }
    // emplace leaves an existing name alone, which is what makes the first line of a name win.
    Devices.emplace(name, value);
}

void TMPLAB::AddDefaultDevices() {
    for (const char* line : kDefaultDevices) AddDevice(line);
}

void TMPLAB::AddDefaultTemplate() {
    for (const char* line : kDefaultTemplate) Template.emplace_back(line);
}

// True means that the file was read, not that it held a usable line: an empty file gives an empty
// device table, and BuildProject then does not fall back to the built-in one.
bool TMPLAB::LoadDeviceFile() {
    auto file = platform::FindRegularFileCaseBlind(appFolder_, "mplab-device.tpl");
    platform::TextList lines;
    if (!file || !lines.LoadFromFile(*file)) return false;
    for (const std::string& l : lines.lines) AddDevice(l);
    return true;
}

bool TMPLAB::LoadTemplateFile() {
    auto file = platform::FindRegularFileCaseBlind(appFolder_, "mplab.tpl");
    platform::TextList lines;
    if (!file || !lines.LoadFromFile(*file)) return false;
    // Replaces the template as a whole, whereas the default lines are appended and so need an
    // empty Template.
    Template = lines.lines;
    return true;
}

// The name is trimmed and lower-cased to match the keys made by AddDevice. The code comes back
// with at least four upper-case digits, so 0x508a gives "0x508A"; an unknown device gives
// "0x0000".
std::string TMPLAB::GetDeviceID(const std::string& device) const {
    auto it = Devices.find(LowerAscii(Trim(device)));
    if (it == Devices.end()) return "0x0000";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", it->second);
    return buf;
}

// Looks through the comma-separated Options for "mode=n", ignoring case and blanks. With no such
// item the mode is 1, and when there are several the last one counts.
int TMPLAB::GetDevMode() const {
    const std::string options = LowerAscii(Trim(Options));
    int mode = 1;
    size_t p = 0;
    while (!options.empty()) {
        const size_t comma = options.find(',', p);
        const std::string item = Trim(options.substr(p, comma == std::string::npos ? std::string::npos : comma - p));
        const size_t eq = item.find('=');
        if (eq != std::string::npos && Trim(item.substr(0, eq)) == "mode") {
            const std::string v = Trim(item.substr(eq + 1));
            // A 0 from ToIntDef0 is believed only when the text is exactly "0"; for other text
            // that yields 0 the mode becomes 1.
            mode = (v == "0" || ToIntDef0(v) != 0) ? ToIntDef0(v) : 1;
        }
        if (comma == std::string::npos) break;
        p = comma + 1;
    }
    return mode;
}

void TMPLAB::BuildProject(const std::string& hexName, const std::string& device) {
    // Needed on each build: AddDevice would keep old codes, and the default template would be
    // appended to the previous result.
    Clear();
    if (!LoadDeviceFile()) AddDefaultDevices();
    if (!LoadTemplateFile()) AddDefaultTemplate();
    std::string text;
    // Joined into one text so that each macro is found wherever it stands in the template. A
    // template that lacks a macro is accepted, as the results of the replacements are not looked
    // at.
    for (const std::string& l : Template) text += l + "\r\n";
    ReplaceFirstOf(text, "$hex-filename$", hexName);
    ReplaceFirstOf(text, "$target-device$", GetDeviceID(device));
    ReplaceFirstOf(text, "$dev-mode$", std::to_string(GetDevMode()));
    platform::TextList lines;
    lines.SetText(text);
    Template = lines.lines;
}

std::string TMPLAB::CreateProjectFile(const fs::path& hexPath, const std::string& device) {
    // The project lies in the same folder as the HEX file, so the file name without its folder is
    // enough for the target.
    BuildProject(hexPath.filename().string(), device);
    const fs::path project = RemoveFileExt(hexPath).string() + ".pjt";
    std::string text;
    for (const std::string& l : Template) text += l + "\r\n";
    // An empty result tells the caller that the project was not written.
    if (!platform::ReplaceFile(project, text)) return {};
    return GetShortPath(project.string());
}

}  // namespace ide
