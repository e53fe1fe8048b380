// LINE, LINETO, BOX and CIRCLE: where each statement puts its operands for every resolution, the
// registers and flags it asks for, and its figure routine run in gpsim against a host model. The
// run links b@ox, cir@cle, plot@8 and l@ne with a test plot@it that checks every point it is
// given against the model's list (in code memory) and counts the points, so a figure that draws a
// wrong point, one too many or too few, or never ends shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_glcd.h"
#include "compiler/library/Library_18_writer.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Host model
// ---------------------------------------------------------------------------------------------
struct Pt {
    int x, y;
    bool operator==(const Pt&) const = default;
};

// A line between two points of the display: the coordinate that changes most steps at every
// point, the other one follows the exact line rounded half up. Nothing when an end is off the
// display.
std::vector<Pt> ModelLine(int x1, int y1, int x2, int y2, int xRes, int yRes) {
    std::vector<Pt> out;
    if (x1 >= xRes || x2 >= xRes || y1 >= yRes || y2 >= yRes) return out;
    const int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    auto at = [](int start, int step, int64_t offset) { return start + step * static_cast<int>(offset); };
    if (dy < dx) {
        for (int64_t j = 0; j <= dx; ++j) out.push_back({at(x1, sx, j), at(y1, sy, (2 * dy * j + dx) / (2 * dx))});
    } else {
        for (int64_t j = 0; j <= dy; ++j)
            out.push_back({at(x1, sx, dy == 0 ? 0 : (2 * dx * j + dy) / (2 * dy)), at(y1, sy, j)});
    }
    return out;
}

// The eight points of one step of a box or a circle, in the order the plotter gives them. The
// byte forms wrap round 256; the word forms (`words`) do not, and pass on only the points whose
// coordinates fit a byte.
void EightWay(std::vector<Pt>& out, int x0, int y0, int a, int b, bool words = false) {
    auto add = [&](int x, int y) {
        if (!words)
            out.push_back({(x + 256) & 255, (y + 256) & 255});
        else if (x >= 0 && x < 256 && y >= 0 && y < 256)
            out.push_back({x, y});
    };
    add(x0 + b, y0 + a);
    add(x0 - b, y0 + a);
    add(x0 + b, y0 - a);
    add(x0 - b, y0 - a);
    add(x0 + a, y0 + b);
    add(x0 - a, y0 + b);
    add(x0 + a, y0 - b);
    add(x0 - a, y0 - b);
}

std::vector<Pt> ModelBox(int x0, int y0, int s, bool words = false) {
    std::vector<Pt> out;
    for (int a = 0; a <= s; ++a) EightWay(out, x0, y0, a, s, words);
    return out;
}

// The midpoint circle: x from r down, y from 0 up, while x >= y.
std::vector<Pt> ModelCircle(int x0, int y0, int r, bool words = false) {
    std::vector<Pt> out;
    int x = r, y = 0, d = 3 - 2 * r;
    while (x >= y) {
        EightWay(out, x0, y0, x, y, words);
        if (d < 0) {
            d += 4 * y + 6;
        } else {
            d += 4 * (y - x) + 10;
            --x;
        }
        ++y;
    }
    return out;
}

TEST(GraphicDrawModel, KnownFigures) {
    EXPECT_EQ(ModelLine(0, 0, 4, 2, 128, 64), (std::vector<Pt>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    // Backwards the halves round the other way: the same end points, not the same pixels.
    EXPECT_EQ(ModelLine(4, 2, 0, 0, 128, 64), (std::vector<Pt>{{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(ModelLine(5, 5, 5, 5, 128, 64), (std::vector<Pt>{{5, 5}}));
    EXPECT_EQ(ModelLine(0, 0, 2, 5, 128, 64).back(), (Pt{2, 5}));
    EXPECT_TRUE(ModelLine(0, 0, 128, 5, 128, 64).empty());
    EXPECT_EQ(ModelCircle(9, 9, 0), std::vector<Pt>(8, Pt{9, 9}));
    EXPECT_EQ(ModelBox(9, 9, 0), std::vector<Pt>(8, Pt{9, 9}));
    EXPECT_EQ(ModelBox(0, 0, 255).size(), 256u * 8u);
    // Every line of a 128 x 64 display ends at its end point and steps by one.
    for (int x1 = 0; x1 < 128; x1 += 9)
        for (int y1 = 0; y1 < 64; y1 += 7)
            for (int x2 = 0; x2 < 128; x2 += 5)
                for (int y2 = 0; y2 < 64; y2 += 3) {
                    const auto l = ModelLine(x1, y1, x2, y2, 128, 64);
                    ASSERT_EQ(l.back(), (Pt{x2, y2}));
                    for (size_t i = 1; i < l.size(); ++i)
                        ASSERT_LE(std::max(std::abs(l[i].x - l[i - 1].x), std::abs(l[i].y - l[i - 1].y)), 1);
                }
}

// ---------------------------------------------------------------------------------------------
// The routines in gpsim
// ---------------------------------------------------------------------------------------------
enum class Kind { Line, Lineto, Box, Circle };

struct Case {
    Kind kind;
    int a = 0, b = 0, c = 0, d = 0;  // LINE x1, y1, x2, y2; LINETO x, y; BOX / CIRCLE x, y, size
    std::string Describe() const {
        const char* names[] = {"LINE", "LINETO", "BOX", "CIRCLE"};
        std::ostringstream s;
        s << names[static_cast<int>(kind)] << " " << a << "," << b << "," << c;
        if (kind == Kind::Line) s << "," << d;
        return s.str();
    }
};

// What one case left: the points it plotted, how many of them differed from the model (and the
// first such), and the start point registers afterwards.
struct Outcome {
    int count = 0, wrong = 0, firstWrong = 0, wrongX = 0, wrongY = 0, endX = 0, endY = 0;
};

constexpr uint32_t kRegisters = 0x008, kTest = 0x040, kResults = 0x100, kResultSize = 10;

const std::vector<std::pair<std::string, uint32_t>>& Registers() {
    static const std::vector<std::pair<std::string, uint32_t>> regs = [] {
        std::vector<std::pair<std::string, uint32_t>> out;
        uint32_t at = kRegisters;
        for (const char* n : {"GEN", "GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "GEN4", "GEN4H", "PP1", "PP1H", "PP2",
                              "PP2H", "PP2HH", "PP2HHH", "PP3", "PP3H", "PP6", "PP6H", "PP8", "PP8H", "BPF",
                              "PP9", "PP9H", "PP10", "PP10H", "PP11", "PP11H", "PP12", "PP12H", "PP0HH", "PP0HHH",
                              "PP1HH", "PP1HHH", "PP6HH"})
            out.push_back({n, at++});
        return out;
    }();
    return regs;
}

uint32_t Reg(const std::string& name) {
    for (const auto& [n, a] : Registers())
        if (n == name) return a;
    ADD_FAILURE() << "no register " << name;
    return 0;
}

// The test's own cells: the point counter, the wrong-point counter, the first wrong point.
const uint32_t kCount = kTest, kWrong = kTest + 2, kFirst = kTest + 4, kBadX = kTest + 6, kBadY = kTest + 7,
               kX = kTest + 8;

// plot@it of the test: compares (W, GEN) with the next pair of the model's list at TBLPTR.
const Lines& TestPlot() {
    static const Lines lines = [] {
        const std::string gen = std::to_string(Reg("GEN"));
        auto a = [](uint32_t v) { return std::to_string(v); };
        return Lines{
            "plot@it",
            "\tMOVWF " + a(kX) + ",0",
            "\tTBLRD*+",
            "\tMOVF 4085,W,0",  // TABLAT
            "\tCPFSEQ " + a(kX) + ",0",
            "\tBRA TST@BADX",
            "\tTBLRD*+",
            "\tMOVF 4085,W,0",
            "\tCPFSEQ " + gen + ",0",
            "\tBRA TST@BAD",
            "\tBRA TST@CNT",
            "TST@BADX",
            "\tTBLRD*+",
            "TST@BAD",
            "\tMOVF " + a(kWrong) + ",W,0",
            "\tIORWF " + a(kWrong + 1) + ",W,0",
            "\tBNZ TST@BAD2",
            "\tMOVFF " + a(kCount) + "," + a(kFirst),
            "\tMOVFF " + a(kCount + 1) + "," + a(kFirst + 1),
            "\tMOVFF " + a(kX) + "," + a(kBadX),
            "\tMOVFF " + gen + "," + a(kBadY),
            "TST@BAD2",
            "\tINFSNZ " + a(kWrong) + ",F,0",
            "\tINCF " + a(kWrong + 1) + ",F,0",
            "TST@CNT",
            "\tINFSNZ " + a(kCount) + ",F,0",
            "\tINCF " + a(kCount + 1) + ",F,0",
            "\tRETURN",
        };
    }();
    return lines;
}

struct Display {
    int type, xRes, yRes;
    bool WideX() const { return xRes >= 256; }
    bool WideY() const { return yRes >= 256; }
    bool Words() const { return WideX() || WideY(); }
};

// The library of the figures for the display, as the writer makes it for a program that uses all
// four statements.
std::string FigureLibrary(const Display& display, bool lineto) {
    ResetCompilerState();
    SetDeviceConstants();
    CompilePass = 4;
    OptimiserLevel = 0;
    // gpsim runs the watchdog: a run of long lines outlasts its period unless the walk clears it,
    // as it does with WATCHDOG on.
    WatchdogEnabled = 1;
    for (const auto& [name, address] : Registers()) {
        SymbolEntry e;
        e.Name = e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = 2;
        SymbolTable.Append(e);
    }
    LibrarySettings.LcdType = display.type;
    LibrarySettings.LcdXRes.Value = display.xRes;
    LibrarySettings.LcdYRes.Value = display.yRes;
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {592, 593, 594}) RequireRoutine(slot);
    if (lineto) RequireRoutine(595);
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    WriteGlcdDrawingRoutines(w);
    return library.str();
}

// The points the routine gives plot@it. The word forms give only those that fit a byte.
std::vector<Pt> Model(const Case& c, const Display& display, Pt& start) {
    std::vector<Pt> points;
    switch (c.kind) {
        case Kind::Line:
            start = {c.a, c.b};
            [[fallthrough]];
        case Kind::Lineto:
            points = ModelLine(start.x, start.y, c.kind == Kind::Line ? c.c : c.a, c.kind == Kind::Line ? c.d : c.b,
                               display.xRes, display.yRes);
            if (!points.empty()) start = points.back();
            if (display.Words())
                std::erase_if(points, [](const Pt& p) { return p.x > 255 || p.y > 255; });
            break;
        case Kind::Box: points = ModelBox(c.a, c.b, c.c, display.Words()); break;
        case Kind::Circle: points = ModelCircle(c.a, c.b, c.c, display.Words()); break;
    }
    return points;
}

// Runs the cases in order in one program (a LINETO goes on from the registers the case before
// left) and returns what each left, or nothing after a failure that is reported.
std::vector<Outcome> RunFigures(const std::vector<Case>& cases, const Display& display, bool lineto,
                                std::vector<std::vector<Pt>>& models) {
    const std::string library = FigureLibrary(display, lineto);
    EXPECT_TRUE(MessageList.empty()) << MessageText();
    Lines p = {"\tLIST P=18F25K20, R=DEC", "\tORG 0", "\tGOTO TST@MAIN", "\tORG 0X1000", "\tBRA $"};
    std::istringstream in(library);
    for (std::string l; std::getline(in, l);) p.push_back(l);
    for (const std::string& l : TestPlot()) p.push_back(l);
    Pt start{0, 0};
    models.clear();
    for (size_t i = 0; i < cases.size(); ++i) {
        models.push_back(Model(cases[i], display, start));
        p.push_back("TST@EXP" + std::to_string(i));
        std::string db;
        for (size_t k = 0; k < models[i].size(); ++k) {
            db += (db.empty() ? "\tDB " : ",") + std::to_string(models[i][k].x) + "," + std::to_string(models[i][k].y);
            if (k % 16 == 15) {
                p.push_back(db);
                db.clear();
            }
        }
        if (!db.empty()) p.push_back(db);
    }
    p.push_back("TST@MAIN");
    auto load = [&](int value, const std::string& reg) {
        p.push_back("\tMOVLW " + std::to_string(value & 255));
        p.push_back("\tMOVWF " + std::to_string(Reg(reg)) + ",0");
    };
    // A coordinate of the word forms: a word on a wide axis; a byte on the other, whose high byte
    // the statement never writes (left at a value the routine must not read).
    auto place = [&](int value, const std::string& reg, bool wide) {
        load(value, reg);
        load(wide ? value >> 8 : 0xA5, reg + "H");
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string label = "TST@EXP" + std::to_string(i);
        p.push_back("; " + c.Describe());
        p.push_back("\tMOVLW LOW " + label);
        p.push_back("\tMOVWF 4086,0");
        p.push_back("\tMOVLW HIGH " + label);
        p.push_back("\tMOVWF 4087,0");
        p.push_back("\tCLRF 4088,0");
        for (uint32_t k = 0; k < 4; ++k) p.push_back("\tCLRF " + std::to_string(kCount + k) + ",0");
        p.push_back("\tBSF " + std::to_string(Reg("BPF")) + ",2,0");
        if (display.Words()) {
            switch (c.kind) {
                case Kind::Line:
                    place(c.a, "GEN", display.WideX());
                    place(c.b, "GEN2", display.WideY());
                    [[fallthrough]];
                case Kind::Lineto:
                    place(c.kind == Kind::Line ? c.c : c.a, "GEN3", display.WideX());
                    place(c.kind == Kind::Line ? c.d : c.b, "GEN4", display.WideY());
                    p.push_back("\tCALL l@ne");
                    break;
                case Kind::Box:
                case Kind::Circle:
                    place(c.a, "GEN", display.WideX());
                    place(c.b, "GEN2", display.WideY());
                    p.push_back("\tMOVLW " + std::to_string(c.c & 255));
                    p.push_back(c.kind == Kind::Box ? "\tCALL b@ox" : "\tCALL cir@cle");
                    break;
            }
        } else switch (c.kind) {
            case Kind::Line:
                load(c.a, "GEN2");
                load(c.b, "GEN2H");
                load(c.c, "GENH");
                p.push_back("\tMOVLW " + std::to_string(c.d & 255));
                p.push_back("\tCALL l@ne");
                break;
            case Kind::Lineto:
                load(c.a, "GENH");
                p.push_back("\tMOVLW " + std::to_string(c.b & 255));
                p.push_back("\tCALL l@ne");
                break;
            case Kind::Box:
            case Kind::Circle:
                load(c.a, "GEN2");
                load(c.b, "GEN2H");
                p.push_back("\tMOVLW " + std::to_string(c.c & 255));
                p.push_back(c.kind == Kind::Box ? "\tCALL b@ox" : "\tCALL cir@cle");
                break;
        }
        const uint32_t at = kResults + kResultSize * static_cast<uint32_t>(i);
        for (uint32_t k = 0; k < 8; ++k)
            p.push_back("\tMOVFF " + std::to_string(kCount + k) + "," + std::to_string(at + k));
        // The point the next LINETO starts from (low bytes in the word forms).
        const bool words = display.Words();
        p.push_back("\tMOVFF " + std::to_string(Reg(words ? "GEN" : "GEN2")) + "," + std::to_string(at + 8));
        p.push_back("\tMOVFF " + std::to_string(Reg(words ? "GEN2" : "GEN2H")) + "," + std::to_string(at + 9));
    }
    EXPECT_LE(kResults + kResultSize * cases.size(), 0x600u) << "the results do not fit the RAM";
    for (const char* l : {"\tGOTO 0X1000", "\tEND"}) p.push_back(l);

    std::string why;
    const std::vector<uint8_t> ram = compilertest::gpsim::SimulateToRam(p, why, 50000000);
    std::vector<Outcome> out;
    if (ram.empty()) {
        ADD_FAILURE() << why.substr(0, 4000);
        return out;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint8_t* r = ram.data() + kResults + kResultSize * i;
        out.push_back({r[0] + 256 * r[1], r[2] + 256 * r[3], r[4] + 256 * r[5], r[6], r[7], r[8], r[9]});
    }
    return out;
}

void CheckFigures(const std::vector<Case>& cases, const Display& display, bool lineto) {
    if (!std::filesystem::exists(compilertest::gpsim::kGpasm) || !std::filesystem::exists(compilertest::gpsim::kGpsim))
        GTEST_FAIL() << "gpasm or gpsim is not installed (make deps)";
    std::vector<std::vector<Pt>> models;
    const std::vector<Outcome> got = RunFigures(cases, display, lineto, models);
    if (got.size() != cases.size()) return;
    size_t failures = 0;
    for (size_t i = 0; i < cases.size() && failures < 10; ++i) {
        const Outcome& o = got[i];
        const size_t want = models[i].size();
        const bool ok = o.count == static_cast<int>(want) && o.wrong == 0;
        if (ok) continue;
        ++failures;
        std::ostringstream s;
        s << cases[i].Describe() << ": " << o.count << " points (model " << want << "), " << o.wrong << " wrong";
        if (o.wrong > 0) {
            s << ", the first at point " << o.firstWrong << ": (" << o.wrongX << "," << o.wrongY << ")";
            if (static_cast<size_t>(o.firstWrong) < want)
                s << " for (" << models[i][o.firstWrong].x << "," << models[i][o.firstWrong].y << ")";
        }
        ADD_FAILURE() << s.str();
    }
}

std::vector<Outcome> LastOutcomes(const std::vector<Case>& cases, const Display& display, bool lineto) {
    std::vector<std::vector<Pt>> models;
    return RunFigures(cases, display, lineto, models);
}

const Display kKs0108{1, 128, 64};
const Display kToshiba240{2, 240, 128};

TEST(GraphicDrawRun, LinesBoxesAndCircles) {
    const std::vector<Case> cases = {
        {Kind::Line, 0, 0, 4, 2},     {Kind::Line, 4, 2, 0, 0},      {Kind::Line, 3, 7, 3, 7},
        {Kind::Line, 0, 10, 127, 10}, {Kind::Line, 127, 10, 0, 10},  {Kind::Line, 20, 0, 20, 63},
        {Kind::Line, 20, 63, 20, 0},  {Kind::Line, 0, 0, 63, 63},    {Kind::Line, 63, 63, 0, 0},
        {Kind::Line, 0, 63, 63, 0},   {Kind::Line, 10, 0, 13, 60},   {Kind::Line, 13, 60, 10, 0},
        {Kind::Line, 0, 1, 127, 62},  {Kind::Line, 127, 0, 0, 63},   {Kind::Line, 5, 5, 1, 40},
        {Kind::Line, 0, 0, 128, 0},   {Kind::Line, 128, 0, 0, 0},    {Kind::Line, 0, 0, 5, 64},
        {Kind::Line, 0, 64, 5, 0},    {Kind::Line, 255, 255, 0, 0},  {Kind::Circle, 30, 30, 0},
        {Kind::Circle, 30, 30, 1},    {Kind::Circle, 64, 32, 20},    {Kind::Circle, 2, 3, 10},
        {Kind::Circle, 100, 40, 127}, {Kind::Box, 30, 30, 0},       {Kind::Box, 64, 32, 1},
        {Kind::Box, 10, 60, 12},      {Kind::Box, 64, 32, 255},      {Kind::Circle, 128, 128, 255},
    };
    CheckFigures(cases, kKs0108, false);
}

// LINETO goes on from where the line before ended; after a line that was not drawn, from that
// line's start.
TEST(GraphicDrawRun, LinetoChains) {
    const std::vector<Case> cases = {
        {Kind::Line, 0, 0, 10, 5},  {Kind::Lineto, 20, 30}, {Kind::Lineto, 20, 30}, {Kind::Lineto, 0, 63},
        {Kind::Lineto, 127, 0},     {Kind::Line, 5, 6, 200, 6}, {Kind::Lineto, 9, 9}, {Kind::Lineto, 9, 64},
        {Kind::Lineto, 100, 2},
    };
    CheckFigures(cases, kKs0108, true);
    const std::vector<Outcome> got = LastOutcomes(cases, kKs0108, true);
    ASSERT_EQ(got.size(), cases.size());
    EXPECT_EQ(got[0].endX, 10);
    EXPECT_EQ(got[0].endY, 5);
    EXPECT_EQ(got[5].endX, 5);  // not drawn: the start stays
    EXPECT_EQ(got[5].endY, 6);
    EXPECT_EQ(got[8].endX, 100);
    EXPECT_EQ(got[8].endY, 2);
}

// The wide form: a 240 x 128 display, differences up to 239.
TEST(GraphicDrawRun, WideLineForm) {
    const std::vector<Case> cases = {
        {Kind::Line, 0, 0, 4, 2},       {Kind::Line, 0, 0, 239, 127},  {Kind::Line, 239, 127, 0, 0},
        {Kind::Line, 239, 0, 0, 127},   {Kind::Line, 0, 5, 239, 5},    {Kind::Line, 200, 0, 201, 127},
        {Kind::Line, 10, 127, 230, 0},  {Kind::Line, 0, 0, 240, 0},    {Kind::Line, 0, 0, 0, 128},
        {Kind::Line, 17, 100, 17, 100}, {Kind::Line, 120, 64, 0, 63},  {Kind::Line, 1, 2, 238, 126},
    };
    CheckFigures(cases, kToshiba240, false);
}

// The word forms: a Toshiba of 256 columns (x a word), a KS0108 declared 320 wide and 300 high,
// a Toshiba of 256 x 256 (both words). Points beyond 255 are not drawn and nothing wraps round:
// a circle at the right edge does not reappear at the left.
const Display kToshiba256{2, 256, 128};
const Display kWide320{1, 320, 64};
const Display kTall300{1, 128, 300};
const Display kToshibaSquare{2, 256, 256};

TEST(GraphicDrawRun, WordForms) {
    const std::vector<Case> xWide = {
        {Kind::Line, 0, 0, 255, 127},  {Kind::Line, 255, 127, 0, 0}, {Kind::Line, 0, 5, 255, 5},
        {Kind::Line, 256, 0, 0, 0},    {Kind::Line, 0, 0, 4, 2},     {Kind::Lineto, 200, 100},
        {Kind::Lineto, 10, 3},         {Kind::Circle, 250, 60, 10},  {Kind::Circle, 300, 60, 50},
        {Kind::Box, 5, 5, 8},          {Kind::Box, 254, 126, 3},     {Kind::Circle, 128, 64, 0},
        {Kind::Circle, 100, 64, 255},
    };
    CheckFigures(xWide, kToshiba256, true);
    const std::vector<Case> wide320 = {
        {Kind::Line, 0, 0, 319, 63}, {Kind::Line, 319, 0, 0, 63}, {Kind::Line, 300, 10, 200, 20},
        {Kind::Line, 0, 0, 320, 0},  {Kind::Box, 300, 30, 60},    {Kind::Circle, 260, 32, 30},
    };
    CheckFigures(wide320, kWide320, false);
    const std::vector<Case> tall300 = {
        {Kind::Line, 0, 0, 127, 299}, {Kind::Line, 127, 299, 0, 0}, {Kind::Line, 5, 250, 5, 260},
        {Kind::Line, 0, 300, 0, 0},   {Kind::Circle, 64, 250, 20},  {Kind::Box, 10, 280, 30},
    };
    CheckFigures(tall300, kTall300, false);
    const std::vector<Case> both = {
        {Kind::Line, 0, 0, 255, 255}, {Kind::Line, 255, 0, 0, 255}, {Kind::Line, 17, 200, 240, 3},
        {Kind::Lineto, 100, 100},     {Kind::Circle, 128, 128, 127}, {Kind::Box, 0, 255, 20},
    };
    CheckFigures(both, kToshibaSquare, true);
}

// LINETO of the word forms goes on from the end of the line before, a line off the display leaves
// the start where it was.
TEST(GraphicDrawRun, WordLinetoChains) {
    const std::vector<Case> cases = {
        {Kind::Line, 10, 10, 250, 20}, {Kind::Lineto, 30, 120}, {Kind::Lineto, 300, 5}, {Kind::Lineto, 0, 0},
    };
    const auto got = LastOutcomes(cases, kToshiba256, true);
    ASSERT_EQ(got.size(), cases.size());
    EXPECT_EQ(got[0].endX, 250);
    EXPECT_EQ(got[0].endY, 20);
    EXPECT_EQ(got[1].endX, 30);
    EXPECT_EQ(got[1].endY, 120);
    EXPECT_EQ(got[2].endX, 30);  // not drawn: the start stays
    EXPECT_EQ(got[2].endY, 120);
    EXPECT_EQ(got[3].endX, 0);
    CheckFigures(cases, kToshiba256, true);
}

// Displays above 8192 pixels an axis: ends up to 65533 apart, so 2dx, K and E pass 32767 (the
// walk keeps them in three bytes). Only points that fit a byte reach plot@it, so the long lines
// run into the corner (their last points after tens of thousands of steps show the walk kept
// exact) or out of it, or pass through it. A centre near 65535 is a point of such a display:
// its box and circle points past 65535 are not plotted (they used to come round to 0).
const Display kLong20000{1, 20000, 64};
const Display kLongSquare{1, 65534, 65534};
const Display kLongTall{2, 240, 20000};

TEST(GraphicDrawRun, LongWordForms) {
    const std::vector<Case> wide = {
        {Kind::Line, 0, 0, 19999, 63},    {Kind::Line, 19999, 63, 0, 0},  {Kind::Line, 19999, 0, 0, 63},
        {Kind::Line, 200, 10, 19000, 11}, {Kind::Line, 0, 0, 20000, 0},   {Kind::Lineto, 16500, 63},
        {Kind::Lineto, 30, 2},            {Kind::Box, 65530, 30, 20},     {Kind::Circle, 65535, 20, 30},
        {Kind::Circle, 19990, 32, 255},   {Kind::Box, 100, 32, 40},
    };
    CheckFigures(wide, kLong20000, true);
    const std::vector<Case> tall = {
        {Kind::Line, 0, 0, 239, 19999}, {Kind::Line, 239, 19999, 0, 0}, {Kind::Line, 100, 19999, 101, 0},
        {Kind::Line, 5, 250, 200, 251}, {Kind::Circle, 120, 19999, 255},
    };
    CheckFigures(tall, kLongTall, false);
    // Two runs, each well inside the cycle limit (a line of 65533 steps takes about 4 million).
    const std::vector<Case> square = {
        {Kind::Line, 0, 0, 65533, 32766}, {Kind::Line, 65533, 32766, 0, 0}, {Kind::Line, 65533, 65533, 0, 0},
        {Kind::Line, 0, 0, 65533, 65000}, {Kind::Line, 20000, 65533, 0, 0},
    };
    CheckFigures(square, kLongSquare, false);
    const std::vector<Case> squareChains = {
        {Kind::Line, 0, 40000, 250, 0},  {Kind::Line, 65533, 0, 0, 65533},  {Kind::Line, 0, 0, 65534, 0},
        {Kind::Line, 9, 9, 9, 9},        {Kind::Lineto, 65533, 255},        {Kind::Lineto, 0, 254},
        {Kind::Circle, 65535, 65535, 255}, {Kind::Box, 65400, 100, 255},    {Kind::Circle, 128, 128, 127},
        {Kind::Box, 0, 65535, 255},
    };
    CheckFigures(squareChains, kLongSquare, true);
}

// Many random lines of a 128 x 64 display in one run: each must be the model's line, which ends
// at its end point.
TEST(GraphicDrawRun, RandomLines) {
    std::mt19937 random(1234);
    std::vector<Case> cases;
    for (int i = 0; i < 110; ++i) {
        Case c{Kind::Line};
        c.a = static_cast<int>(random() % 128);
        c.b = static_cast<int>(random() % 64);
        c.c = static_cast<int>(random() % 128);
        c.d = static_cast<int>(random() % 64);
        cases.push_back(c);
    }
    CheckFigures(cases, kKs0108, false);
}

// ---------------------------------------------------------------------------------------------
// The library text
// ---------------------------------------------------------------------------------------------
Lines SplitText(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool Has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

TEST(GraphicDrawLibrary, FormsAndCalls) {
    Lines lib = SplitText(FigureLibrary(kKs0108, false));
    EXPECT_TRUE(Has(lib, "l@ne") && Has(lib, "b@ox") && Has(lib, "cir@cle") && Has(lib, "plot@8"));
    EXPECT_TRUE(Has(lib, "ll@nemainloop"));
    EXPECT_FALSE(Has(lib, "lne@mainloop"));
    EXPECT_TRUE(Has(lib, "\tRcall plot@it"));
    EXPECT_TRUE(Has(lib, "\tBra plot@it"));
    EXPECT_TRUE(Has(lib, "\tMovlw 128"));
    EXPECT_TRUE(Has(lib, "\tMovlw 64"));
    EXPECT_TRUE(RoutineRequired(321));
    // The LINETO store of the end point comes with its flag only.
    EXPECT_FALSE(Has(lib, "\tMovff " + std::to_string(Reg("GENH")) + "," + std::to_string(Reg("GEN2"))));
    lib = SplitText(FigureLibrary(kKs0108, true));
    EXPECT_TRUE(Has(lib, "\tMovff " + std::to_string(Reg("GENH")) + "," + std::to_string(Reg("GEN2"))));

    lib = SplitText(FigureLibrary(kToshiba240, false));
    EXPECT_TRUE(Has(lib, "lne@mainloop"));
    EXPECT_TRUE(Has(lib, "\tMovlw 240"));
    // A KS0108 declared wider than 128 pixels takes the wide form too.
    lib = SplitText(FigureLibrary({1, 200, 64}, false));
    EXPECT_TRUE(Has(lib, "lne@mainloop"));
    // 255 rows: still a bound test.
    lib = SplitText(FigureLibrary({2, 240, 255}, false));
    EXPECT_TRUE(Has(lib, "\tMovlw 255"));
}

TEST(GraphicDrawLibrary, SuppliedByTheIncludeFile) {
    FigureLibrary(kKs0108, false);
    RequireRoutine(1067);  // #DISABLE GLCD_BOX
    RequireRoutine(1068);  // #DISABLE GLCD_LINE
    RequireRoutine(1059);  // #DISABLE GLCD_PLOT
    std::ostringstream text;
    LibraryWriter w(text);
    WriteGlcdDrawingRoutines(w);
    const Lines lib = SplitText(text.str());
    EXPECT_TRUE(Has(lib, "BOX#REQ = 1"));
    EXPECT_TRUE(Has(lib, "LINE#REQ = 1"));
    EXPECT_FALSE(Has(lib, "b@ox"));
    EXPECT_FALSE(Has(lib, "l@ne"));
    EXPECT_TRUE(Has(lib, "cir@cle"));
    EXPECT_TRUE(Has(lib, "plot@8"));
    // plot@it from the include file is reached by long calls and a long jump.
    EXPECT_TRUE(Has(lib, "\tcall plot@it"));
    EXPECT_TRUE(Has(lib, "\tgoto plot@it"));
    EXPECT_FALSE(Has(lib, "\tRcall plot@it"));
}

TEST(GraphicDrawLibrary, WordFormsAndTheLongWalk) {
    Lines lib = SplitText(FigureLibrary({2, 256, 128}, false));
    EXPECT_TRUE(MessageList.empty()) << MessageText();
    EXPECT_TRUE(Has(lib, "pl@w") && Has(lib, "lne@mainloop") && Has(lib, "plot@8"));
    EXPECT_EQ(std::count(lib.begin(), lib.end(), "pl@w"), 1);
    // Up to 8192 pixels an axis the walk keeps words; beyond, three bytes (and no display of any
    // resolution the DECLARE takes is refused).
    const std::string kTop = std::to_string(Reg("PP6HH"));
    const auto third = [&](const Lines& l) {
        return std::any_of(l.begin(), l.end(), [&](const std::string& t) { return t.find(kTop) != std::string::npos; });
    };
    for (const Display& d : {Display{1, 8192, 64}, Display{2, 240, 8192}, Display{1, 8192, 8192}}) {
        lib = SplitText(FigureLibrary(d, false));
        EXPECT_TRUE(MessageList.empty()) << MessageText();
        EXPECT_FALSE(third(lib)) << d.xRes << " x " << d.yRes;
    }
    for (const Display& d : {Display{1, 8193, 64}, Display{1, 128, 8193}, Display{1, 65534, 65534}}) {
        lib = SplitText(FigureLibrary(d, false));
        EXPECT_TRUE(MessageList.empty()) << MessageText();
        EXPECT_TRUE(third(lib)) << d.xRes << " x " << d.yRes;
        EXPECT_TRUE(Has(lib, "l@ne") && Has(lib, "b@ox") && Has(lib, "cir@cle") && Has(lib, "pl@w"));
    }
}

// ---------------------------------------------------------------------------------------------
// The statements
// ---------------------------------------------------------------------------------------------
void Ports() {
    AddByteVariable("PORTA", 0xF80);
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("PORTC", 0xF82);
    AddByteVariable("LATC", 0xF8B);
    AddByteVariable("TRISC", 0xF94);
}

Lines Compile(const Lines& declares, const std::string& statement) {
    Lines program = declares;
    program.push_back("DIM A AS BYTE");
    program.push_back("LBL:");
    program.push_back(statement);
    CompilePasses(program, 0, "", Ports);
    EXPECT_TRUE(MessageList.empty()) << statement << "\n" << MessageText();
    return CodeAfterDeclarations();
}

// The places the code stores into, in order, with W for a value left in WREG at the call.
std::string Stores(const Lines& code) {
    std::string out;
    for (const std::string& l : code) {
        std::string target;
        for (const char* op : {"\tMovwf ", "\tClrf ", "\tSetf "})
            if (l.rfind(op, 0) == 0) target = l.substr(std::string(op).size());
        if (l.rfind("\tMovff ", 0) == 0) target = l.substr(l.find(',') + 1);
        if (!target.empty()) out += target.substr(0, target.find(',')) + " ";
        if (l.rfind("\tBsf BPF,2", 0) == 0 || l.rfind("\tBcf BPF,2", 0) == 0) out += "BPF.2 ";
        if (l.rfind("\tF@Call ", 0) == 0) out += "call " + l.substr(8);
    }
    return out;
}

TEST(GraphicDrawStatements, NotDeclared) {
    for (const char* s : {"LINE 1, 0, 0, 4, 2", "LINETO 1, 4, 2", "BOX 1, 10, 10, 3", "CIRCLE 1, 10, 10, 3"}) {
        CompilePasses({s}, 0, "", Ports);
        EXPECT_NE(MessageText().find("Graphic LCD not Declared"), std::string::npos) << s << "\n" << MessageText();
        EXPECT_TRUE(std::none_of(CodeLines().begin(), CodeLines().end(),
                                 [](const std::string& l) { return l.find("F@Call") != std::string::npos; }));
    }
}

TEST(GraphicDrawStatements, DefaultResolutionPlaces) {
    const Lines ks = {"DECLARE LCD_TYPE 1"};
    Lines code = Compile(ks, "LINE 1, 10, 20, 30, 40");
    std::string s = Stores(code);
    EXPECT_NE(s.find("GEN2 GEN2H GENH call l@ne"), std::string::npos) << s;
    EXPECT_TRUE(Has(code, "\tMovlw 40"));
    EXPECT_EQ(code[code.size() - 2], "\tMovlw 40");  // y2 stays in W for the call
    EXPECT_TRUE(RequiredRoutineFlags[321] && RequiredRoutineFlags[594] && !RequiredRoutineFlags[595]);

    code = Compile(ks, "CIRCLE 1, 10, 20, 5");
    s = Stores(code);
    EXPECT_NE(s.find("GEN2 GEN2H call cir@cle"), std::string::npos) << s;
    EXPECT_EQ(code[code.size() - 2], "\tMovlw 5");
    EXPECT_TRUE(RequiredRoutineFlags[321] && RequiredRoutineFlags[592]);

    code = Compile(ks, "BOX 0, A, 20, A");
    s = Stores(code);
    EXPECT_NE(s.find("GEN2 GEN2H call b@ox"), std::string::npos) << s;
    EXPECT_TRUE(RequiredRoutineFlags[321] && RequiredRoutineFlags[593]);

    code = Compile(ks, "LINETO 1, 30, 40");
    s = Stores(code);
    EXPECT_NE(s.find("GENH call l@ne"), std::string::npos) << s;
    EXPECT_TRUE(RequiredRoutineFlags[594] && RequiredRoutineFlags[595]);
}

TEST(GraphicDrawStatements, WidePlaces) {
    struct Row {
        std::string x, y;  // LCD_X_RES, LCD_Y_RES
        std::string line, lineto, circle;
    };
    const std::vector<Row> rows = {
        {"320", "64", "GEN GENH GEN2 GEN3 GEN3H GEN4 call l@ne", "GEN3 GEN3H GEN4 call l@ne",
         "GEN GENH GEN2 call cir@cle"},
        {"128", "300", "GEN GEN2 GEN2H GEN3 GEN4 GEN4H call l@ne", "GEN3 GEN4 GEN4H call l@ne",
         "GEN GEN2 GEN2H call cir@cle"},
        {"320", "300", "GEN GENH GEN2 GEN2H GEN3 GEN3H GEN4 GEN4H call l@ne", "GEN3 GEN3H GEN4 GEN4H call l@ne",
         "GEN GENH GEN2 GEN2H call cir@cle"},
    };
    for (const Row& r : rows) {
        const Lines d = {"DECLARE LCD_TYPE 1", "DECLARE LCD_X_RES " + r.x, "DECLARE LCD_Y_RES " + r.y};
        // The wide value goes on the wide axis: on a byte axis it is out of the display and warns.
        const bool xWide = r.x != "128";
        const std::string line = xWide ? "LINE 1, 300, 2, 301, 4" : "LINE 1, 2, 300, 4, 301";
        const std::string lineto = xWide ? "LINETO 1, 300, 2" : "LINETO 1, 2, 300";
        const std::string circle = xWide ? "CIRCLE 1, 300, 2, 9" : "CIRCLE 1, 2, 300, 9";
        EXPECT_NE(Stores(Compile(d, line)).find(r.line), std::string::npos)
            << r.x << "x" << r.y << ": " << Stores(Compile(d, line));
        EXPECT_NE(Stores(Compile(d, lineto)).find(r.lineto), std::string::npos)
            << r.x << "x" << r.y << ": " << Stores(Compile(d, lineto));
        EXPECT_NE(Stores(Compile(d, circle)).find(r.circle), std::string::npos)
            << r.x << "x" << r.y << ": " << Stores(Compile(d, circle));
    }
    // A value above 255 on a byte axis is cut to a byte, and says so.
    const Lines narrowX = {"DECLARE LCD_TYPE 1", "DECLARE LCD_X_RES 128", "DECLARE LCD_Y_RES 300"};
    for (const char* s : {"LINE 1, 300, 2, 4, 5", "LINETO 1, 300, 2", "CIRCLE 1, 300, 2, 9"}) {
        Lines program = narrowX;
        program.push_back("DIM A AS BYTE");
        program.push_back(s);
        CompilePasses(program, 0, "", Ports);
        EXPECT_NE(MessageText().find("Value will overflow a BYTE size variable!"), std::string::npos) << s;
    }
}

// The line routine's registers follow its form: the wide form's only above 128 pixels.
TEST(GraphicDrawStatements, WorkRegisters) {
    auto declared = [](const char* name) { return VariableDeclared(name); };
    Compile({"DECLARE LCD_TYPE 1"}, "LINE 1, 0, 0, 4, 2");
    for (const char* n : {"GEN2", "GEN2H", "GENH", "PP3", "GEN3", "GEN4H", "PP1", "PP2H", "PP6H", "PP5H", "_GLCD_XPOS"})
        EXPECT_TRUE(declared(n)) << n;
    EXPECT_FALSE(declared("PP8"));
    EXPECT_FALSE(declared("PP2HHH"));
    Compile({"DECLARE LCD_TYPE 1"}, "LINETO 1, 4, 2");
    for (const char* n : {"GENL", "GEN2L", "PP7", "GEN4H", "PP6"}) EXPECT_TRUE(declared(n)) << n;
    Compile({"DECLARE LCD_TYPE 1"}, "CIRCLE 1, 4, 2, 1");
    for (const char* n : {"PP3", "PP6H", "PP7H", "_GLCD_XPOS"}) EXPECT_TRUE(declared(n)) << n;
    Compile({"DECLARE LCD_TYPE 1"}, "BOX 1, 4, 2, 1");
    for (const char* n : {"GENH", "GEN2H", "PP2H", "_GLCD_XPOS"}) EXPECT_TRUE(declared(n)) << n;
}

// A 240 x 128 Toshiba display keeps byte coordinates in the same places, with the wide line form's
// registers.
TEST(GraphicDrawStatements, Toshiba240) {
    const Lines d = {"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_CEPIN PORTC.0", "DECLARE LCD_WRPIN PORTC.1",
                     "DECLARE LCD_RDPIN PORTC.2", "DECLARE LCD_CDPIN PORTC.3", "DECLARE LCD_X_RES 240",
                     "DECLARE LCD_Y_RES 128", "DECLARE LCD_FONT_WIDTH 8"};
    const std::string s = Stores(Compile(d, "LINE 1, 239, 0, 0, 127"));
    EXPECT_NE(s.find("GEN2 GEN2H GENH call l@ne"), std::string::npos) << s;
    for (const char* n : {"PP8", "PP8H", "PP2HH", "PP2HHH", "PP7", "GEN2"}) EXPECT_TRUE(VariableDeclared(n)) << n;
    EXPECT_FALSE(VariableDeclared("_GLCD_XPOS"));
    EXPECT_TRUE(GlcdWideLineForm());
}

TEST(GraphicDrawStatements, Errors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"LINE 1, 0, 0, 4", "Comma missing"},
        {"CIRCLE 1, 0, 0", "Comma missing"},
        {"BOX 1, 0, 0, 4, 5", ""},
    };
    for (const auto& [statement, message] : cases) {
        CompilePasses({"DECLARE LCD_TYPE 1", statement}, 0, "", Ports);
        EXPECT_FALSE(MessageList.empty()) << statement;
        EXPECT_NE(MessageText().find(message), std::string::npos) << statement << "\n" << MessageText();
    }
}

}  // namespace
