// The code part of the library around the routines: the reset and interrupt vectors, the flag
// implications that mark callees before their blocks are reached, the compact-flash and
// external-print includes among the blocks, and the start-up code that falls into the program.
#include <cstdio>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_float.h"
#include "compiler/library/Library_18_needs.h"
#include "compiler/library/Library_18_serin.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"

namespace compiler {

uint8_t GlcdLowLevelNeeded = 0;

namespace {

std::string OrgHex(uint32_t address) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0X%04X", address);
    return buf;
}

bool Slot(int slot) { return RoutineRequired(slot); }

// A routine is required and its own copy is written here (not supplied by the include file).
bool RequiredHere(int slot, int includeSlot) { return Slot(slot) && !Slot(includeSlot); }

// Required-routine slots read below.
namespace S {
constexpr int GlcdCursor = 332, GlcdCursorInc = 1065, GlcdCls = 331, GlcdClsInc = 1064;
constexpr int LcdSetup = 330, LcdCheckPage = 329, LcdStrobe = 328;
constexpr int LcdGetByte = 325, LcdReadByte = 323;
constexpr int CfRead = 66, CfSector = 67, CfWrite = 68, CfInit = 69, CfCommandsInc = 1002;
}  // namespace S

}  // namespace

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    return name.find("..") == std::string::npos;
}

void WriteVectors(LibraryWriter& w) {
    const uint32_t a = static_cast<uint32_t>(ProgramStartAddress);
    const bool high = LibraryHighHandler(), polled = Slot(LibrarySlot::PolledInterrupt);
    const bool low = LibraryLowHandler();
    if (a == 0) {
        w.Org(0);
        w.Goto("tarvel#main#start");
        bool vectorOrgWritten = false;
        if (BootloaderOn) {
            w.Org(8);
            vectorOrgWritten = true;
        }
        if (high || polled) {
            if (!vectorOrgWritten) w.Org(8);
            if (high)
                w.GotoText(HighInterruptLabel);
            else
                w.Return();  // a hardware interrupt with only the polled handler just returns
        }
        if (low) {
            w.Org(24);
            w.GotoText(LowInterruptLabel);
        }
        return;
    }
    w.Org(OrgHex(a));
    w.Goto("tarvel#main#start");
    if (high) {
        w.Org(OrgHex(a + 8));
        w.GotoText(HighInterruptLabel);
    } else if (polled) {
        w.Org(OrgHex(a + 8));
        w.Return();
    }
    if (low) {
        w.Org(OrgHex(a + 24));
        w.GotoText(LowInterruptLabel);
    }
}

void ApplyFlagImplications() {
    // What a routine needs whatever the display is comes from the table; the KS0108's low-level
    // routines follow from the display routines here, and what they need from the table again.
    SettleSerinSeroutNeeds();
    SettleRoutineNeeds();
    const int32_t lcdType = LibrarySettings.LcdType;
    if (RequiredHere(S::GlcdCursor, S::GlcdCursorInc) && lcdType == 1) {
        for (int s : {S::LcdSetup, S::LcdStrobe, S::LcdCheckPage}) RequireRoutine(s);
        GlcdLowLevelNeeded = 1;
    }
    if (RequiredHere(S::GlcdCls, S::GlcdClsInc) && lcdType == 1) {
        for (int s : {S::LcdSetup, S::LcdStrobe}) RequireRoutine(s);
        GlcdLowLevelNeeded = 1;
    }
    if (Slot(S::LcdGetByte) && lcdType == 1) RequireRoutine(S::LcdReadByte);
    SettleRoutineNeeds();
}

void WriteCompactFlashInclude(LibraryWriter& w) {
    const bool wanted = Slot(S::CfRead) || Slot(S::CfSector) || Slot(S::CfWrite) || Slot(S::CfInit);
    if (!wanted || Slot(S::CfCommandsInc)) return;
    if (!CopyIncludeFile(w.Stream(), SourcesFolder + "CF_CMS.INC", true))
        StopLibrary("Unable to Locate Library File CF_CMS.INC");
    w.Line("LIST");
}

void WriteExternalPrintInclude(LibraryWriter& w) {
    const LibrarySettingsRecord& s = LibrarySettings;
    if (!Slot(LibrarySlot::GlcdExternalPrint) || !Slot(LibrarySlot::PrintRoutine) || s.LcdType < 1) return;
    std::string file = s.GlcdExternalPrintFile;
    if (file.empty()) {
        const bool internal = s.InternalFont.Value != 0;
        file = s.GlcdExternalPrint + (internal ? "_16I" : "_16E") + (OptimiserLevel != 0 ? "_OPT.INC" : ".INC");
    }
    if (!IsPlainFileName(file))
        StopLibrary("Unable to Locate Library File " + SourcesFolder + file +
                    " (GLCD_EXTERNAL_PRINT must name a file of the sources folder)");
    if (!CopyIncludeFile(w.Stream(), SourcesFolder + file, true))
        StopLibrary("Unable to Locate Library File " + SourcesFolder + file);
    w.Line("LIST");
}

void WriteStartupCode(LibraryWriter& w) {
    const LibrarySettingsRecord& s = LibrarySettings;
    w.Line("tarvel#main#start");
    w.Clrf(4088);
    if (VariableDeclared("BPF")) w.Clrf(SysAddress("BPF"));
    if (VariableDeclared("_FP_FLAGS")) {
        if (FloatRoundingCode) {
            // Rounding on, in the routines' bit and in the setting's.
            w.Movlw((1 << floatlib::kRoundingBit) | (1 << floatlib::kRoundingSettingBit));
            w.Movwf(SysAddress("_FP_FLAGS"));
        } else {
            w.Clrf(SysAddress("_FP_FLAGS"));
        }
    }
    if (Slot(LibrarySlot::HserialBlockWritten)) {
        if (s.HserialBrg16) {
            w.LoadWord(s.HserialSpbrg, 4015);
            w.Bsf(4024, 3);
        } else {
            w.Movlw(s.HserialSpbrg & 255);
            w.Movwf(4015);
        }
        w.Movlw(s.HserialTxsta);
        w.Movwf(4012);
        w.Movlw(s.HserialRcsta);
        w.Movwf(4011);
    } else {
        // The boot loader may leave the USART running; a program without serial routines gets
        // its pins back as ordinary port pins.
        w.Clrf(4011);
        w.Clrf(4012);
    }
    if (Slot(LibrarySlot::MsspI2cUsed)) {
        w.Movlw(40);
        w.Movwf(4038);
        w.Movlw(LibraryTiming.SspaddReload);
        w.Movwf(4040);
        w.Movlw(128);
        w.Movwf(4039);
    }
    for (const char* name : {"_GLCD_FONT", "_GLCD_FLAG"})
        if (VariableDeclared(name)) w.Clrf(SysAddress(name));
    if (Slot(LibrarySlot::GlcdExternalPrint) && Slot(LibrarySlot::PrintRoutine) && s.LcdType == 1)
        for (const char* name : {"_GLCD_XPOS", "_GLCD_YPOS"})
            if (VariableDeclared(name)) w.Clrf(SysAddress(name));
    for (int reg : {3963, 3962, 3966, 3967, 4034, 4006}) w.Clrf(reg);
    w.Bsf(4006, 7);
    w.Movlb(0);
    w.Line("LIST");
}

}  // namespace compiler
