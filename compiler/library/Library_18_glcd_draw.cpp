// The figure routines of the graphic LCDs: b@ox, cir@cle, their eight-way plotter plot@8, and
// l@ne (LINE and LINETO). They draw through the display's plot@it (W = x, GEN = y), which skips
// points off the display; every coordinate is a byte and wraps modulo 256.
//
//   b@ox     W = half-size s, GEN2/GEN2H = centre: the square with corners (x0 +- s, y0 +- s)
//   cir@cle  W = radius, GEN2/GEN2H = centre: the integer midpoint circle
//   plot@8   PP2 = a, PP2H = b: the eight points (x0 +- b, y0 +- a) and (x0 +- a, y0 +- b)
//   l@ne     GEN2/GEN2H = start, GENH = end x, W = end y; nothing is drawn when an end lies
//            off the display; with LINETO the end point stays in GEN2/GEN2H for the next line
// On a display of 256 or more pixels on an axis the word forms below take the statements' word
// places instead (GEN, GEN2 centre or start; GEN3, GEN4 end) and draw without wrapping.
#include "compiler/library/Library_18_glcd.h"

#include <string>
#include <utility>
#include <vector>

#include "compiler/core/Global_functions.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0
constexpr int kCarry = 0;
constexpr int kPlotSupplied = 1059;  // "#DISABLE GLCD_PLOT": plot@it comes from the include file

void CopyCentre(LibraryWriter& w);
void WordOffset(LibraryWriter& w, const char* base, bool plus, const char* offset, const char* to, bool carryOut);

const LibraryRoutine kBox{593, 1067, "BOX#REQ = 1"};
const LibraryRoutine kCircle{592, 1066, "CIRCLE#REQ = 1"};
const LibraryRoutine kLine{594, 1068, "LINE#REQ = 1"};
constexpr int kLinetoFlag = 595;
constexpr int kPlotFlag = 321;

// The call of the pixel routine: a long call when the include file supplies it (it may stand
// anywhere), else a relative call to the driver written in the same row.
void CallPlot(LibraryWriter& w) {
    if (SuppliedByInclude(kPlotSupplied))
        w.CallText("plot@it");
    else
        w.Rcall("plot@it");
}

// One point of plot@8: y = y0 +- (PP2 or PP2H) into GEN, x = x0 +- (the other) into W.
void EightWayPoint(LibraryWriter& w, bool yPlus, const char* yOffset, bool xPlus, const char* xOffset) {
    w.Movf(Sys(yOffset), 0);
    if (yPlus)
        w.Addwf(Sys("GEN2H"), 0);
    else
        w.Subwf(Sys("GEN2H"), 0);
    w.Movwf(Sys("GEN"));
    w.Movf(Sys(xOffset), 0);
    if (xPlus)
        w.Addwf(Sys("GEN2"), 0);
    else
        w.Subwf(Sys("GEN2"), 0);
}

// plot@8: the eight points (x0 +- b, y0 +- a), (x0 +- a, y0 +- b) with a = PP2 and b = PP2H. The
// byte form takes the centre from GEN2/GEN2H and plots through plot@it; the word form takes it
// from PP9:PP9H and PP10:PP10H, forms each point in PP11:PP11H, PP12:PP12H and plots through pl@w.
void WritePlot8(LibraryWriter& w, bool word) {
    RequireRoutine(kPlotFlag);
    w.Line("plot@8");
    w.Clrwdt();
    struct Point {
        bool yPlus;
        const char* y;
        bool xPlus;
        const char* x;
    };
    const Point points[] = {
        {true, "PP2", true, "PP2H"},  {true, "PP2", false, "PP2H"},  {false, "PP2", true, "PP2H"},
        {false, "PP2", false, "PP2H"}, {true, "PP2H", true, "PP2"},  {true, "PP2H", false, "PP2"},
        {false, "PP2H", true, "PP2"},  {false, "PP2H", false, "PP2"},
    };
    for (size_t i = 0; i < 8; ++i) {
        const Point& p = points[i];
        if (word) {
            WordOffset(w, "PP10", p.yPlus, p.y, "PP12", GlcdLongFigures());
            WordOffset(w, "PP9", p.xPlus, p.x, "PP11", GlcdLongFigures());
            if (i < 7)
                w.Rcall("pl@w");
            else
                w.Bra("pl@w");
            continue;
        }
        EightWayPoint(w, p.yPlus, p.y, p.xPlus, p.x);
        if (i < 7)
            CallPlot(w);
        else if (SuppliedByInclude(kPlotSupplied) || OptimiserLevel != 0)
            w.GotoText("plot@it");
        else
            w.Bra("plot@it");
    }
}

// The offset a runs from 0 up to the half-size and stops after plotting it, so that every
// half-size up to 255 ends.
void WriteBox(LibraryWriter& w, bool word) {
    w.Line("b@ox");
    if (word) CopyCentre(w);
    w.Clrf(Sys("PP2"));
    w.Movwf(Sys("PP2H"));
    w.Line("bx@lp1");
    w.Rcall("plot@8");
    w.Movf(Sys("PP2H"), 0);
    w.Cpfslt(Sys("PP2"));
    w.Return();
    w.Incf(Sys("PP2"), 1);
    w.Bra("bx@lp1");
}

// x = r, y = 0, d = 3 - 2r; per step plot the eight points, then d += 4y + 6 while d < 0, else
// d += 4(y - x) + 10 and x -= 1; y += 1; until x < y. A radius of 0 plots the centre only: its x
// goes below 0 at the first step, which ends the circle.
void WriteCircle(LibraryWriter& w, bool word) {
    const std::string x = Sys("PP2"), y = Sys("PP2H"), d = Sys("PP1"), dH = Sys("PP1H");
    const std::string t = Sys("PP6"), tH = Sys("PP6H");
    auto times4 = [&] {  // PP6:PP6H shifted left twice
        for (int i = 0; i < 2; ++i) {
            w.ClearCarry();
            w.Rlcf(t, 1);
            w.Rlcf(tH, 1);
        }
    };
    w.Line("cir@cle");
    if (word) CopyCentre(w);
    w.Movwf(Sys("PP3"));
    w.Movwf(x);
    w.Clrf(y);
    w.Clrf(tH);  // PP6:PP6H = 2r
    w.ClearCarry();
    w.Rlcf(Sys("PP3"), 0);
    w.Movwf(t);
    w.Rlcf(tH, 1);
    w.Movlw(3);  // d = 3 - 2r
    w.Movwf(d);
    w.Clrf(dH);
    w.Movf(t, 0);
    w.Subwf(d, 1);
    w.Movf(tH, 0);
    w.Subwfb(dH, 1);
    w.Line("crc@lp1");
    w.Movf(y, 0);  // return when x < y
    w.Cpfslt(x);
    w.Bra("$ + 4");
    w.Return();
    w.Rcall("plot@8");
    w.Btfss(dH, 7);
    w.Bra("crc@lp2");
    // d < 0: d += 4y + 6
    w.Clrf(tH);
    w.Movf(y, 0);
    w.Movwf(t);
    times4();
    w.Movlw(6);
    w.Bra("crc@lp3");
    // d >= 0: d += 4(y - x) + 10, x -= 1
    w.Line("crc@lp2");
    w.Movf(x, 0);
    w.Subwf(y, 0);
    w.Movwf(t);
    w.Clrf(tH);
    w.Btfss(kStatus, kCarry);
    w.Setf(tH);
    times4();
    w.Decf(x, 1);  // a borrow: x has gone below 0
    w.Btfss(kStatus, kCarry);
    w.Return();
    w.Movlw(10);
    w.Line("crc@lp3");
    w.Addwf(t, 1);  // d += PP6:PP6H + W
    w.Movlw(0);
    w.Addwfc(tH, 1);
    w.Movf(t, 0);
    w.Addwf(d, 1);
    w.Movf(tH, 0);
    w.Addwfc(dH, 1);
    w.Incf(y, 1);
    w.Bra("crc@lp1");
}

// The registers of the line walk in either width. The narrow form (both axes at most 128 pixels)
// keeps dx, dy, 2dx and 2dy in single bytes; the wide form keeps them in words.
struct LineRegs {
    bool wide;
    std::string dx, dxH, dy, dyH, dx2, dx2H, dy2, dy2H, e, eH, k, kH;
};

LineRegs LineRegisters(bool wide) {
    LineRegs r;
    r.wide = wide;
    r.k = Sys("PP6");
    r.kH = Sys("PP6H");
    r.dx = Sys("GEN4");
    r.dx2 = Sys("PP1");
    if (wide) {
        r.dxH = Sys("GEN4H");
        r.dy = Sys("PP8");
        r.dyH = Sys("PP8H");
        r.dx2H = Sys("PP1H");
        r.dy2 = Sys("PP2");
        r.dy2H = Sys("PP2H");
        r.e = Sys("PP2HH");
        r.eH = Sys("PP2HHH");
    } else {
        r.dy = Sys("GEN4H");
        r.dy2 = Sys("PP1H");
        r.e = Sys("PP2");
        r.eH = Sys("PP2H");
    }
    return r;
}

// Returns when `value` is not below the resolution; a resolution of 256 or more takes every byte.
void BoundTest(LibraryWriter& w, int32_t resolution, const std::string& first, const std::string& second) {
    if (resolution >= 256) return;
    w.Movlw(resolution);
    w.Cpfslt(first);
    w.Return();
    w.Cpfslt(second);
    w.Return();
}

// step = 1 or 255 (Setf) and |end - start| into dist (and a zero high byte in the wide form).
void StepAndDistance(LibraryWriter& w, const LineRegs& r, const std::string& start, const std::string& end,
                     const std::string& step, const std::string& dist, const std::string& distH,
                     const char* label) {
    if (r.wide) w.Clrf(distH);
    w.Movf(start, 0);
    w.Subwf(end, 0);
    w.Movwf(dist);
    w.Bc(label);
    w.Setf(step);
    w.Negf(dist);
    w.Line(label);
}

// twice = 2 * value (a byte's double in a byte in the narrow form, in a word in the wide form).
void Double(LibraryWriter& w, const LineRegs& r, const std::string& value, const std::string& twice,
            const std::string& twiceH) {
    if (r.wide) w.Clrf(twiceH);
    w.ClearCarry();
    w.Rlcf(value, 0);
    w.Movwf(twice);
    if (r.wide) w.Rlcf(twiceH, 1);
}

// A value of one or more bytes, low byte first; "" stands for a byte that is 0.
using Bytes = std::vector<std::string>;

// W = the top byte of a - b (b as wide as a, a missing or "" byte of b taken as 0): its sign is the
// sign of the difference, which never overflows for the values of a line walk.
void SubtractSign(LibraryWriter& w, const Bytes& a, const Bytes& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (i < b.size() && !b[i].empty())
            w.Movf(b[i], 0);
        else
            w.Movlw(0);
        if (i == 0)
            w.Subwf(a[i], 0);
        else
            w.Subwfb(a[i], 0);
    }
}

// value += amount (amount as wide as value, a missing or "" byte taken as 0), or -= with
// `subtract`.
void AddTo(LibraryWriter& w, const Bytes& value, const Bytes& amount, bool subtract) {
    for (size_t i = 0; i < value.size(); ++i) {
        if (i < amount.size() && !amount[i].empty())
            w.Movf(amount[i], 0);
        else
            w.Movlw(0);
        if (subtract)
            w.FileOp(i == 0 ? "Subwf" : "Subwfb", value[i], 1);
        else
            w.FileOp(i == 0 ? "Addwf" : "Addwfc", value[i], 1);
    }
}

// Both forms walk the same way. K = 2dx - dy, E = 0; per point: plot it, stop at the end point;
// x steps while K >= E (E += 2dy); y steps when E >= dx or the line is steep (dy >= dx)
// (E -= 2dx). The coordinate that moves fastest steps at every point and the other at the nearest
// rounding of the exact line, so every line between two points of the display ends at its end.
void WriteLine(LibraryWriter& w, bool wide) {
    const LineRegs r = LineRegisters(wide);
    const std::string x = Sys("GEN2"), y = Sys("GEN2H"), endX = Sys("GENH"), endY = Sys("PP3");
    const std::string stepX = Sys("GEN3"), stepY = Sys("GEN3H");
    const char* mainLoop = wide ? "lne@mainloop" : "ll@nemainloop";
    const char* xStep = wide ? "l@nelp4" : "l@nelp6";
    const char* yTest = wide ? "l@nelp5" : "l@nelp7";
    const char* yStep = wide ? "l@nelp6" : "l@nelp10";
    const char* steepTest = wide ? "l@nelp7" : "l@nelp9";

    w.Line("l@ne");
    w.Movwf(endY);
    BoundTest(w, LibrarySettings.LcdXRes.Value, endX, x);
    BoundTest(w, LibrarySettings.LcdYRes.Value, endY, y);
    w.Movlw(1);
    w.Movwf(stepX);
    w.Movwf(stepY);
    StepAndDistance(w, r, x, endX, stepX, r.dx, r.dxH, wide ? "l@nelp1" : "l@nelp3");
    StepAndDistance(w, r, y, endY, stepY, r.dy, r.dyH, wide ? "l@nelp2" : "l@nelp4");
    Double(w, r, r.dx, r.dx2, r.dx2H);
    Double(w, r, r.dy, r.dy2, r.dy2H);
    // K = 2dx - dy
    w.Movf(r.dy, 0);
    w.Subwf(r.dx2, 0);
    w.Movwf(r.k);
    if (wide) {
        w.Movf(r.dyH, 0);
        w.Subwfb(r.dx2H, 0);
        w.Movwf(r.kH);
    } else {
        w.Clrf(r.kH);
        w.Btfss(kStatus, kCarry);
        w.Setf(r.kH);
    }
    w.Clrf(r.e);
    w.Clrf(r.eH);

    w.Line(mainLoop);
    w.Movf(y, 0);
    w.Movwf(Sys("GEN"));
    w.Movf(x, 0);
    CallPlot(w);
    w.Movf(endX, 0);
    w.Cpfseq(x);
    w.Bra(xStep);
    w.Movf(endY, 0);
    w.Cpfseq(y);
    w.Bra(xStep);
    if (RoutineRequired(kLinetoFlag)) {
        w.Movff(endX, x);
        w.Movff(endY, y);
    }
    w.Return();

    w.Line(xStep);  // K >= E: x steps
    SubtractSign(w, {r.k, r.kH}, {r.e, r.eH});
    w.Bn(yTest);
    w.Movf(stepX, 0);
    w.Addwf(x, 1);
    AddTo(w, {r.e, r.eH}, {r.dy2, wide ? r.dy2H : ""}, false);

    w.Line(yTest);  // E >= dx, or a steep line: y steps
    SubtractSign(w, {r.e, r.eH}, {r.dx, wide ? r.dxH : ""});
    w.Bnn(yStep);
    w.Line(steepTest);
    if (wide) {
        SubtractSign(w, {r.dy, r.dyH}, {r.dx, r.dxH});
        w.Bnn(yStep);
    } else {
        w.Movf(r.dx, 0);
        w.Cpfslt(r.dy);
        w.Bra(yStep);
    }
    w.Bra(mainLoop);

    w.Line(yStep);
    w.Movf(stepY, 0);
    w.Addwf(y, 1);
    AddTo(w, {r.e, r.eH}, {r.dx2, wide ? r.dx2H : ""}, true);
    w.Bra(mainLoop);
}

// ---------------------------------------------------------------------------------------------
// The word forms (an axis of 256 or more pixels). The statements give every coordinate of a wide
// axis as a word and the others as bytes; each routine first copies its points into PP9..PP12 as
// words (the high byte of a byte axis cleared), so that GEN stays free for plot@it. Sums and
// differences are 16-bit: nothing wraps round. No driver shows a pixel at 256 or more, so a
// point with a high byte set, or below 0, is skipped; the others go to plot@it, which skips what
// lies off the declared display.
// ---------------------------------------------------------------------------------------------
bool WideX() { return LibrarySettings.LcdXRes.Value >= 256; }
bool WideY() { return LibrarySettings.LcdYRes.Value >= 256; }

// A point of a statement's places copied to a word register pair.
void CopyCoordinate(LibraryWriter& w, const char* from, bool word, const char* to) {
    const std::string toH = std::string(to) + "H";
    w.Movff(Sys(from), Sys(to));
    if (word)
        w.Movff(Sys(std::string(from) + "H"), Sys(toH));
    else
        w.Clrf(Sys(toH));
}

// pl@w: plots (PP11:PP11H, PP12:PP12H) when both fit a byte.
void WriteWordPlot(LibraryWriter& w) {
    w.Line("pl@w");
    w.Tstfsz(Sys("PP11H"));
    w.Return();
    w.Tstfsz(Sys("PP12H"));
    w.Return();
    w.Movff(Sys("PP12"), Sys("GEN"));
    w.Movf(Sys("PP11"), 0);
    if (SuppliedByInclude(kPlotSupplied) || OptimiserLevel != 0)
        w.GotoText("plot@it");
    else
        w.Bra("plot@it");
}

// to = base +- offset (a byte), 16-bit. With `carryOut` a sum past 65535 gets the high byte 255,
// so that pl@w skips it: on a display above 8192 pixels an axis a centre up to 65535 is a point
// of the display, and its points past 65535 must not come round to 0.
void WordOffset(LibraryWriter& w, const char* base, bool plus, const char* offset, const char* to, bool carryOut) {
    const std::string b = Sys(base), bH = Sys(std::string(base) + "H");
    w.Movf(Sys(offset), 0);
    if (plus)
        w.Addwf(b, 0);
    else
        w.Subwf(b, 0);
    w.Movwf(Sys(to));
    w.Movlw(0);
    if (plus)
        w.Addwfc(bH, 0);
    else
        w.Subwfb(bH, 0);
    if (plus && carryOut) {
        w.Btfsc(kStatus, kCarry);
        w.Movlw(255);
    }
    w.Movwf(Sys(std::string(to) + "H"));
}

// The centre of BOX and CIRCLE into PP9:PP9H and PP10:PP10H (W, the size, is kept).
void CopyCentre(LibraryWriter& w) {
    CopyCoordinate(w, "GEN", WideX(), "PP9");
    CopyCoordinate(w, "GEN2", WideY(), "PP10");
}

// Returns when the word at v:vH is not below `resolution`.
void WordBoundTest(LibraryWriter& w, int32_t resolution, const std::string& v, const std::string& vH) {
    w.Movlw(resolution & 255);
    w.Subwf(v, 0);
    w.Movlw((resolution >> 8) & 255);
    w.Subwfb(vH, 0);
    w.Btfsc(kStatus, kCarry);
    w.Return();
}

// step = 1 or 255 and |end - start| as a word into dist:distH. The borrow of the 16-bit
// difference gives its sign, so that ends up to 65535 apart are measured right.
void WordStepAndDistance(LibraryWriter& w, const char* start, const char* end, const std::string& step,
                         const std::string& dist, const std::string& distH, const char* label) {
    const std::string s = Sys(start), sH = Sys(std::string(start) + "H");
    const std::string e = Sys(end), eH = Sys(std::string(end) + "H");
    w.Movf(s, 0);
    w.Subwf(e, 0);
    w.Movwf(dist);
    w.Movf(sH, 0);
    w.Subwfb(eH, 0);
    w.Movwf(distH);
    w.Bc(label);
    w.Setf(step);
    w.Comf(dist, 1);
    w.Comf(distH, 1);
    w.Infsnz(dist, 1);
    w.Incf(distH, 1);
    w.Line(label);
}

// A coordinate word += its step (1 or 255, taken as -1).
void StepWord(LibraryWriter& w, const char* coordinate, const std::string& step) {
    w.Movf(step, 0);
    w.Addwf(Sys(coordinate), 1);
    w.Movlw(0);
    w.Btfsc(step, 7);
    w.Movlw(255);
    w.Addwfc(Sys(std::string(coordinate) + "H"), 1);
}

// twice = 2 * v (a word), as wide as `twice` (a word, or three bytes for a long walk).
void WordDouble(LibraryWriter& w, const std::string& v, const std::string& vH, const Bytes& twice) {
    w.ClearCarry();
    w.Rlcf(v, 0);
    w.Movwf(twice[0]);
    w.Rlcf(vH, 0);
    w.Movwf(twice[1]);
    if (twice.size() > 2) {
        w.Clrf(twice[2]);  // the carry is kept
        w.Rlcf(twice[2], 1);
    }
}

// The running values of the word walk. Coordinates below 8192 keep 2dx, 2dy, K and E in signed
// words (|K - E| stays below 4 * 8192); a longer walk (a display above 8192 pixels an axis, ends up
// to 65533 apart) keeps them in three bytes, and its dx and dy in unsigned words.
struct WordWalk {
    bool longWalk;
    std::string dx, dxH, dy, dyH;
    Bytes dx2, dy2, k, e;
};

WordWalk WordWalkRegisters(bool longWalk) {
    const LineRegs r = LineRegisters(true);
    WordWalk v{longWalk, r.dx, r.dxH, r.dy, r.dyH, {r.dx2, r.dx2H}, {r.dy2, r.dy2H}, {r.k, r.kH}, {r.e, r.eH}};
    if (longWalk) {
        v.dx2.push_back(Sys("PP1HH"));
        v.dy2.push_back(Sys("PP2HH"));
        v.k.push_back(Sys("PP6HH"));
        v.e = {Sys("PP0HH"), Sys("PP0HHH"), Sys("PP1HHH")};
    }
    return v;
}

// l@ne of the word forms: start GEN, GEN2 and end GEN3, GEN4 (words on a wide axis); the walk of
// the 16-bit form in words, the current point in PP11:PP11H, PP12:PP12H (where pl@w plots) and
// the end in PP9:PP9H, PP10:PP10H. With LINETO the end point is left in GEN:GENH, GEN2:GEN2H, the
// start places, for the next line.
void WriteWordLine(LibraryWriter& w, bool longWalk) {
    const WordWalk r = WordWalkRegisters(longWalk);
    const std::string stepX = Sys("GEN3"), stepY = Sys("GEN3H");
    const std::string x = Sys("PP11"), xH = Sys("PP11H"), y = Sys("PP12"), yH = Sys("PP12H");
    const std::string endX = Sys("PP9"), endXH = Sys("PP9H"), endY = Sys("PP10"), endYH = Sys("PP10H");
    w.Line("l@ne");
    CopyCoordinate(w, "GEN", WideX(), "PP11");
    CopyCoordinate(w, "GEN2", WideY(), "PP12");
    CopyCoordinate(w, "GEN3", WideX(), "PP9");
    CopyCoordinate(w, "GEN4", WideY(), "PP10");
    WordBoundTest(w, LibrarySettings.LcdXRes.Value, endX, endXH);
    WordBoundTest(w, LibrarySettings.LcdXRes.Value, x, xH);
    WordBoundTest(w, LibrarySettings.LcdYRes.Value, endY, endYH);
    WordBoundTest(w, LibrarySettings.LcdYRes.Value, y, yH);
    w.Movlw(1);
    w.Movwf(stepX);
    w.Movwf(stepY);
    WordStepAndDistance(w, "PP11", "PP9", stepX, r.dx, r.dxH, "l@nelp1");
    WordStepAndDistance(w, "PP12", "PP10", stepY, r.dy, r.dyH, "l@nelp2");
    WordDouble(w, r.dx, r.dxH, r.dx2);
    WordDouble(w, r.dy, r.dyH, r.dy2);
    // K = 2dx - dy
    w.Movf(r.dy, 0);
    w.Subwf(r.dx2[0], 0);
    w.Movwf(r.k[0]);
    w.Movf(r.dyH, 0);
    w.Subwfb(r.dx2[1], 0);
    w.Movwf(r.k[1]);
    if (longWalk) {
        w.Movlw(0);
        w.Subwfb(r.dx2[2], 0);
        w.Movwf(r.k[2]);
    }
    for (const std::string& e : r.e) w.Clrf(e);

    w.Line("lne@mainloop");
    // A walk of up to 65534 points, most of them skipped by pl@w: with the watchdog on, each
    // point keeps it quiet (a byte walk is short, and plot@8 clears it for the box and circle).
    if (LibraryWatchdogOn()) w.Clrwdt();
    w.Rcall("pl@w");
    for (const auto& [c, e] : {std::pair{x, endX}, std::pair{xH, endXH}, std::pair{y, endY}, std::pair{yH, endYH}}) {
        w.Movf(e, 0);
        w.Cpfseq(c);
        w.Bra("l@nelp4");
    }
    if (RoutineRequired(kLinetoFlag)) {
        w.Movff(endX, Sys("GEN"));
        w.Movff(endXH, Sys("GENH"));
        w.Movff(endY, Sys("GEN2"));
        w.Movff(endYH, Sys("GEN2H"));
    }
    w.Return();

    w.Line("l@nelp4");  // K >= E: x steps
    SubtractSign(w, r.k, r.e);
    w.Bn("l@nelp5");
    StepWord(w, "PP11", stepX);
    AddTo(w, r.e, r.dy2, false);

    w.Line("l@nelp5");  // E >= dx, or a steep line: y steps
    SubtractSign(w, r.e, {r.dx, r.dxH});
    w.Bnn("l@nelp6");
    w.Line("l@nelp7");
    SubtractSign(w, {r.dy, r.dyH}, {r.dx, r.dxH});
    if (longWalk)
        w.Bc("l@nelp6");  // dy >= dx as unsigned words
    else
        w.Bnn("l@nelp6");
    w.Bra("lne@mainloop");

    w.Line("l@nelp6");
    StepWord(w, "PP12", stepY);
    AddTo(w, r.e, r.dx2, true);
    w.Bra("lne@mainloop");
}

}  // namespace

bool GlcdWideLineForm() { return LibrarySettings.LcdXRes.Value > 128 || LibrarySettings.LcdYRes.Value > 128; }

bool GlcdWordFigures() { return WideX() || WideY(); }

bool GlcdLongFigures() { return LibrarySettings.LcdXRes.Value > 8192 || LibrarySettings.LcdYRes.Value > 8192; }

bool GlcdWidePixels() { return GlcdWordFigures(); }

namespace {

// Returns (a reader with 0 in W) when a wide axis's word coordinate has its high byte set.
void ReturnWhenBeyondAByte(LibraryWriter& w, bool reader) {
    for (const auto& [wide, high] : {std::pair{WideY(), "GENH"}, std::pair{WideX(), "GEN2H"}}) {
        if (!wide) continue;
        w.Tstfsz(Sys(high));
        if (reader)
            w.Retlw(0);
        else
            w.Return();
    }
}

}  // namespace

void WriteWidePixelEntry(LibraryWriter& w, bool reader, bool columnInGen2) {
    if (!GlcdWidePixels()) return;
    if (reader) w.Clrf(Sys("PP7"));
    ReturnWhenBeyondAByte(w, reader);
    if (WideX() || columnInGen2) w.Movf(Sys("GEN2"), 0);
}

std::string GlcdByteColumn() { return Sys(GlcdWidePixels() ? "GEN2" : "GENH"); }

void WriteWideByteEntry(LibraryWriter& w) {
    if (GlcdWidePixels()) ReturnWhenBeyondAByte(w, false);
}

void WriteByteColumnStep(LibraryWriter& w, const std::string& column) {
    if (!GlcdWidePixels()) {
        w.Incf(column, 1);
        return;
    }
    const std::string gen2 = Sys("GEN2");
    if (column != gen2) w.Movff(column, gen2);
    if (WideX()) {
        w.Infsnz(gen2, 1);
        w.Incf(Sys("GEN2H"), 1);
    } else {
        w.Incf(gen2, 1);
    }
}

void WriteGlcdDrawingRoutines(LibraryWriter& w) {
    const bool any = RoutineRequired(kBox.slot) || RoutineRequired(kCircle.slot) || RoutineRequired(kLine.slot);
    if (!any) return;
    const bool word = GlcdWordFigures();
    const Placement box = Place(w, kBox);
    const Placement circle = Place(w, kCircle);
    if (box == Placement::Body) WriteBox(w, word);
    if (circle == Placement::Body) WriteCircle(w, word);
    bool wordPlot = false;
    if (box == Placement::Body || circle == Placement::Body) {
        WritePlot8(w, word);
        wordPlot = word;
    }
    if (Place(w, kLine) == Placement::Body) {
        RequireRoutine(kPlotFlag);
        if (word) {
            WriteWordLine(w, GlcdLongFigures());
            wordPlot = true;
        } else {
            WriteLine(w, GlcdWideLineForm());
        }
    }
    if (wordPlot) WriteWordPlot(w);
}

}  // namespace compiler
