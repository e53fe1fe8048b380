// The figures of a graphic LCD: LINE, LINETO, BOX and CIRCLE. Each takes its colour (1 draws, 0
// clears) into bit 2 of BPF, its coordinates into the work registers its routine reads (bytes on
// a display below 256 pixels each way, words on a wider or taller axis), and calls l@ne, b@ox or
// cir@cle. The routines plot through the display's own plot@it, so each statement also reserves
// the registers of that driver.
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_glcd.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Graphic_common.h"

namespace compiler {

namespace {

// Routine flags of the figures and of the pixel routine they draw with.
constexpr int kPlotFlag = 321;
constexpr int kCircleFlag = 592;
constexpr int kBoxFlag = 593;
constexpr int kLineFlag = 594;
constexpr int kLinetoFlag = 595;

void Require(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

void Use(std::initializer_list<const char*> names) { UseSystemVariables(names); }

bool Toshiba() { return LibrarySettings.LcdType == 2; }

// What plot@it of the declared display works with.
void UsePlotRegisters() {
    if (Toshiba())
        Use({"GEN", "GEN2", "BPF", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7", "PP0", "PP0H"});
    else
        Use({"GPR", "GEN", "BPF", "PP0", "PP0H", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7H", "_GLCD_XPOS"});
}

// On a display of 256 or more pixels on an axis every figure copies its points into words of its
// own (all start, end and centre places are read, the high byte of a byte axis cleared).
void UseWordFigureRegisters() {
    if (!GlcdWordFigures()) return;
    Use({"GEN", "GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "GEN4", "GEN4H"});
    for (const char* name : kGlcdWordFigureRegisters) UseSystemVariable(name);
}

// The line routine's own registers; its wide form (a display above 128 pixels either way) keeps
// 16-bit differences and a 16-bit running value.
void UseLineRegisters() {
    UsePlotRegisters();
    Use({"GENH", "GEN2", "GEN2H", "PP3", "GEN3", "GEN3H", "GEN4", "GEN4H", "PP1", "PP1H", "PP2", "PP2H", "PP6", "PP6H"});
    if (GlcdWideLineForm()) Use({"PP2HH", "PP2HHH", "PP8", "PP8H"});
    UseWordFigureRegisters();
    if (GlcdLongFigures())
        for (const char* name : kGlcdLongLineRegisters) UseSystemVariable(name);
}

// One coordinate operand: a byte or a word into `name` (and its "H" byte), or into W.
struct Spot {
    const char* name;
    bool word;
};
constexpr Spot kW{"WREG", false};

bool LoadOperand(const Spot& p) {
    const std::string name = p.name;
    if (name == "WREG") return LoadCommandArgument(TypeCode::Wreg, "WREG", 0);
    UseSystemVariable(name);
    if (p.word) UseSystemVariable(name + "H");
    return LoadCommandArgument(p.word ? TypeCode::Word : TypeCode::Byte, p.name, 0);
}

// The colour into BPF bit 2, then the coordinates after a comma each, then the call.
void CompileFigure(const std::vector<Spot>& places, const char* routine) {
    if (!LoadCommandArgument(TypeCode::Bit, "BPF", 2)) return;
    for (const Spot& p : places)
        if (!ExpectComma() || !LoadOperand(p)) return;
    EmitLibraryCall(routine);
    CheckStatementEnd();
}

// The centre and the last operand of BOX and CIRCLE, by the resolution.
std::vector<Spot> CentrePlaces() {
    switch (GraphicResolution()) {
        case GraphicAxes::XWide: return {{"GEN", true}, {"GEN2", false}, kW};
        case GraphicAxes::YWide: return {{"GEN", false}, {"GEN2", true}, kW};
        case GraphicAxes::Both: return {{"GEN", true}, {"GEN2", true}, kW};
        case GraphicAxes::None: break;
    }
    return {{"GEN2", false}, {"GEN2H", false}, kW};
}

// The end point of LINE and LINETO.
std::vector<Spot> EndPlaces() {
    switch (GraphicResolution()) {
        case GraphicAxes::XWide: return {{"GEN3", true}, {"GEN4", false}};
        case GraphicAxes::YWide: return {{"GEN3", false}, {"GEN4", true}};
        case GraphicAxes::Both: return {{"GEN3", true}, {"GEN4", true}};
        case GraphicAxes::None: break;
    }
    return {{"GENH", false}, kW};
}

std::vector<Spot> StartPlaces() {
    switch (GraphicResolution()) {
        case GraphicAxes::XWide: return {{"GEN", true}, {"GEN2", false}};
        case GraphicAxes::YWide: return {{"GEN", false}, {"GEN2", true}};
        case GraphicAxes::Both: return {{"GEN", true}, {"GEN2", true}};
        case GraphicAxes::None: break;
    }
    return {{"GEN2", false}, {"GEN2H", false}};
}

}  // namespace

// LINE colour, x1, y1, x2, y2
void CompileLineCommand() {
    if (!BeginGraphicStatement()) return;
    UseLineRegisters();
    Require(kPlotFlag);
    Require(kLineFlag);
    std::vector<Spot> places = StartPlaces();
    for (const Spot& p : EndPlaces()) places.push_back(p);
    CompileFigure(places, "l@ne");
}

// LINETO colour, x, y: from where the previous LINE or LINETO ended.
void CompileLineto() {
    if (!BeginGraphicStatement()) return;
    UseLineRegisters();
    Use({"GPR", "GEN", "BPF", "PP0", "PP0H", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7H", "_GLCD_XPOS", "PP7",
         "GENL", "GEN2L"});
    Require(kPlotFlag);
    Require(kLineFlag);
    Require(kLinetoFlag);
    CompileFigure(EndPlaces(), "l@ne");
}

// BOX colour, x, y, half-size
void CompileBox() {
    if (!BeginGraphicStatement()) return;
    UsePlotRegisters();
    if (!Toshiba()) Use({"GENH"});
    Use({"GEN2", "GEN2H", "PP2", "PP2H"});
    UseWordFigureRegisters();
    Require(kPlotFlag);
    Require(kBoxFlag);
    CompileFigure(CentrePlaces(), "b@ox");
}

// CIRCLE colour, x, y, radius
void CompileCircle() {
    if (!BeginGraphicStatement()) return;
    Use({Toshiba() ? "PP7" : "_GLCD_XPOS"});
    Use({"GPR", "GEN", "GEN2", "GEN2H", "BPF", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H", "PP4",
         "PP4H", "PP5", "PP5H", "PP6", "PP6H", "PP7H"});
    UseWordFigureRegisters();
    Require(kPlotFlag);
    Require(kCircleFlag);
    CompileFigure(CentrePlaces(), "cir@cle");
}

}  // namespace compiler
