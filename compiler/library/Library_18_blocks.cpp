// The routine blocks of the library in their fixed order. A block that calls another routine sets
// that routine's flag, so every callee stands later in this list than all its callers (the flag
// implications cover the few cases where a caller comes later).
//
// Adding a routine family: write `void WriteXxxBlock(LibraryWriter&)` in its own
// Library_18_<topic>.cpp, declare it below and put its name in the family's row. The writer
// decides which of the family's routines to write from their flags, writes the "NAME#REQ = 1"
// marker instead when "#DISABLE" hands the routine to the include file, and sets the flags of the
// routines it calls. Every row has its writer.
#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_analogue.h"
#include "compiler/library/Library_18_compares.h"
#include "compiler/library/Library_18_delays.h"
#include "compiler/library/Library_18_flash.h"
#include "compiler/library/Library_18_float.h"
#include "compiler/library/Library_18_functions.h"
#include "compiler/library/Library_18_glcd.h"
#include "compiler/library/Library_18_i2c.h"
#include "compiler/library/Library_18_infrared.h"
#include "compiler/library/Library_18_intfuncs.h"
#include "compiler/library/Library_18_lcd.h"
#include "compiler/library/Library_18_lookup.h"
#include "compiler/library/Library_18_muldiv.h"
#include "compiler/library/Library_18_onewire.h"
#include "compiler/library/Library_18_numin.h"
#include "compiler/library/Library_18_pins.h"
#include "compiler/library/Library_18_pulses.h"
#include "compiler/library/Library_18_sound.h"
#include "compiler/library/Library_18_serial.h"
#include "compiler/library/Library_18_serin.h"
#include "compiler/library/Library_18_shift.h"
#include "compiler/library/Library_18_strings.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/library/Library_18_x10.h"

namespace compiler {

namespace {

// The frame's own pieces that stand among the blocks.
void WriteCompactFlashBlock(LibraryWriter& w) { WriteCompactFlashInclude(w); }

std::vector<RoutineBlock> MakeBlocks() {
    return {
        {"cosine and sine", {{862, "cos"}, {863, "sin"}}, WriteSineBlock},
        {"FREQOUT", {{904, "fr@out"}, {906, "fr@out1"}}, WriteFreqoutBlock},
        {"DTMFOUT", {{902, "dtmf@o"}}, WriteDtmfoutBlock},
        {"bit array access", {{830, "a@bit"}, {831, "c2@fb"}}, WriteBitArrayBlock},
        {"INKEY", {{882, "inkey"}}, WriteInkeyBlock},
        {"comparison helpers",
         {{1201, "t@eb"}, {1202, "t@ew"}, {1203, "t@e"}, {1204, "t@geb"}, {1205, "t@gew"},
          {1206, "t@ge"}, {1207, "t@gtb"}, {1208, "t@gtw"}, {1209, "t@gt"}, {1210, "t@leb"},
          {1211, "t@lew"}, {1212, "t@le"}, {1213, "t@ltb"}, {1214, "t@ltw"}, {1215, "t@lt"},
          {1216, "t@neb"}, {1217, "t@new"}, {1218, "t@ne"}, {1219, "t@st"}},
         WriteCompareEntriesBlock},
        {"COUNT", {{878, "c@ntn"}, {879, "c@nt"}}, WriteCountBlock},
        {"LCD text routines",
         {{296, "lcd@cls"}, {297, "lcd@crs"}, {298, "lcd@cur"}, {220, "print@mstr"}}, WriteLcdTextBlock},
        {"number input",
         {{702, "in@dec"}, {703, "in@hex"}, {704, "in@bin"}, {705, "in@dec32"}, {706, "in@hex32"},
          {707, "in@bin32"}, {708, "valdec@32"}, {709, "valhex@32"}, {710, "valbin@32"}},
         WriteNumberInputBlock},
        {"number output",
         {{299, "out@bin"}, {300, "out@hex"}, {301, "out@dec"}, {302, "out@dec32"},
          {303, "out@bin32"}, {304, "out@hex32"}, {305, "out@sbin"}, {306, "out@shex"},
          {307, "out@sbinb"}, {308, "out@shexb"}, {309, "out@sdecb"}, {310, "out@sdec"},
          {311, "out@decb"}, {312, "out@hexb"}, {313, "out@binb"}, {314, "out@sign"},
          {315, "out@sdec32"}, {316, "out@sbin32"}, {317, "out@shex32"}, {318, "out@sign32"},
          {840, "rep"}, {842, "sb@strout"}, {922, "send@it"}, {1188, "out@float"}},
         WriteNumberOutputBlock},
        {"string output (CSTR, ESTR)",
         {{844, "c@strout"}, {845, "c@strstr"}, {846, "e@strout"}, {847, "e@strstr"}},
         WriteStringOutputBlock},
        {"PRINT", {{320, "print"}}, WritePrintBlock},
        {"graphic LCD",
         {{321, "lcd@plot"}, {322, "p@xl"}, {323, "read@Byte"}, {324, "glcd@p"}, {325, "glcd@g"},
          {326, "glcd@rdtxt"}, {327, "getbit@pos"}, {328, "tg@l"}, {329, "check@page"},
          {330, "setup@lcd"}, {331, "glcd@cls"}, {332, "glcd@cur"}, {424, "glcd@clst"},
          {425, "glcd@clsg"}, {588, "c@stlcd"}, {589, "c@studg"}, {591, "e@strudg"},
          {592, "cir@cle"}, {593, "b@ox"}, {594, "l@ne"}},
         WriteGraphicLcdBlock},
        {"Toshiba LCD",
         {{426, "send_toshiba@params"}, {428, "send_single_tosh@param"},
          {430, "send_tosh@command"}, {509, "calc@toshudg"}},
         WriteToshibaBlock},
        {"SERIN and SEROUT",
         {{684, "srin@f"}, {685, "srin@ft"}, {686, "srin@t"}, {687, "serin"}, {688, "serin"},
          {689, "serin"}, {697, "sro@t"}, {698, "serout"}, {699, "serout"}, {700, "sro@f"},
          {701, "serout"}},
         WriteSerinSeroutBlock},
        {"RSIN and RSOUT",
         {{598, "rsin2"}, {599, "rsin"}, {600, "rsout"}, {221, "rsout@mstr"}, {923, "rsin@st"},
          {924, "sr@dly"}},
         WriteSoftwareSerialBlock},
        {"hardware serial port",
         {{652, "hrsin"}, {653, "hrsin2"}, {654, "h@rsin"}, {656, "hs@par"}, {658, "hrsout"},
          {222, "hrsout@mstr"}},
         WriteHardwareSerialBlock},
        {"character dispatchers", {{920, "ch@rcv"}, {921, "ch@snd"}}, WriteCharacterDispatchersBlock},
        {"HPWM", {{901, "H@pwm"}}, WriteHpwmBlock},
        {"one-wire",
         {{718, "ow@in"}, {719, "ow@out"}, {720, "ow@rst1"}, {721, "ow@rst2"}, {722, "ow@rst"},
          {723, "ow@rst"}},
         WriteOneWireBlock},
        {"MSSP I2C",
         {{281, "hbusout"}, {282, "hbusin"}, {283, "hbusinb"}, {284, "hbusoutb"},
          {285, "hbus@strt"}, {286, "hbus@restrt"}, {288, "hbus@nack"}},
         WriteMsspI2cBlock},
        {"software I2C",
         {{260, "busout"}, {261, "busin"}, {262, "businb"}, {263, "busoutb"}, {267, "bus@nack"},
          {272, "i2cin"}, {274, "i2cout"}, {279, "i2c@strout"}},
         WriteSoftwareI2cBlock},
        {"BUTTON, PWM, POT, PULSIN, PULSOUT, RCIN",
         {{832, "but@n"}, {864, "pwm"}, {865, "pwm@n"}, {876, "pot"}, {877, "pot"},
          {866, "p@inn"}, {867, "p@in"}, {872, "p@outn"}, {873, "p@out"}, {874, "rc@inn"},
          {875, "rc@in"}, {925, "fl@st"}},
         WritePulseRoutinesBlock},
        {"flash and EEPROM access",
         {{853, "c@read"}, {854, "c@write"}, {855, "c@erase"}, {895, "Ee@rd"}, {896, "ee@wr"}},
         WriteFlashEepromBlock},
        {"ADIN", {{788, "rd@ad"}}, WriteAdinBlock},
        {"SOUND, SOUND2, RANDOM", {{891, "noise"}, {892, "snd@2"}, {890, "rn@dm"}}, WriteRandomBlock},
        {"SHIFTIN and SHIFTOUT", {{780, "sh@ot8"}, {781, "sh@in8"}, {934, "b@sht"}}, WriteShiftBlock},
        {"XIN and XOUT", {{804, "x@in2"}, {805, "x@in"}, {806, "x@out"}, {1044, "x@in"}, {1045, "x@out"}},
         WriteX10Block},
        {"NAP and SLEEP", {{784, "dl@s"}, {785, "sn@ze"}}, WriteSleepBlock},
        {"DELAYMS", {{786, "dl@ms"}}, WriteDelaymsBlock},
        {"DELAYUS", {{787, "dl@us"}, {1041, "dl@us"}}, WriteDelayusBlock},
        {"LOOKUPL", {{849, "l@kl"}}, WriteLookuplBlock},
        {"pin numbers and bit table",
         {{851, "p@gen"}, {852, "p@gen2"}, {848, "t@gl"}, {929, "c@pin"}, {850, "c@bt"}}, WritePinNumberBlock},
        {"DIG", {{860, "dig"}, {861, "dig@32"}}, WriteDigBlock},
        {"integer division and multiplication",
         {{944, "m@py"}, {945, "d@vd"}, {947, "dv@32"}, {948, "dv@32w"}, {949, "l@div"},
          {950, "lu@div"}, {952, "al@mul"}, {957, "dvd@8x8"}},
         WriteIntegerMulDivBlock},
        {"integer functions",
         {{811, "ab@s"}, {812, "abs@w"}, {813, "abs@w32"}, {880, "n@gt"}, {881, "n@gt32"},
          {814, "dc@d"}, {815, "nc@d"}, {816, "ncd@w"}, {817, "max@b"}, {818, "max@w"},
          {819, "ma@x"}, {820, "max@min"}, {821, "max@min"}, {822, "min@b"}, {823, "min@w"},
          {824, "mi@n"}, {825, "sq@r"}, {826, "sqr@w"}, {827, "sqr@32"}, {940, "sh@lp"},
          {941, "sr@lp"}, {942, "ll@sll"}, {943, "ll@slr"}, {935, "r@bs"}, {936, "r@bs32"}},
         WriteIntegerFunctionsBlock},
        {"HIGH, LOW, INPUT, OUTPUT helpers",
         {{938, "high@n"}, {933, "b@hi"}, {937, "low@n"}, {932, "b@lo"}, {939, "input"},
          {931, "i@bi"}, {928, "output"}, {930, "out@t"}, {927, "o@bi"}},
         WritePinHelpersBlock},
        {"software stack", {{972, "pop@4"}, {973, "pop@2"}}, WriteSoftwareStackBlock},
        {"string functions",
         {{205, "mid@str"}, {206, "left@str"}, {207, "right@str"}, {208, "mid@mstr"},
          {209, "left@mstr"}, {210, "right@mstr"}, {212, "len@mstr"},
          {213, "load@mstr"}, {214, "cdcd@cmp"}, {215, "cdcd@cmpeq"}, {216, "cdcd@cmpne"},
          {217, "cdst@cmp"}, {218, "cdst@cmpe"}, {219, "cdst@cmpne"},
          {224, "mto@upper"}, {225, "to@upper"}, {226, "to@upper"}, {227, "mto@lower"},
          {228, "to@lower"}, {229, "to@lower"}},
         WriteStringFunctionsBlock},
        {"fixed point", {{953, "Fix8@Mult"}, {954, "Fix8@Div"}}, WriteFixedPointBlock},
        {"float functions",
         {{1200, "FPPOW@32"}, {1196, "FPLOG10@32"}, {1195, "FPLOG@32"}, {1199, "FPACOS@32"},
          {1198, "FPASIN@32"}, {1194, "FPATAN@32"}, {1193, "FPTAN@32"}, {1192, "FPCOS@32"},
          {1191, "FPSIN@32"}, {984, "cosin@32"}, {1190, "FPSQR@32"}, {1197, "EXP32@CALC"}},
         WriteFloatFunctionsBlock},
        {"float comparisons",
         {{1174, "TANEB@32"}, {1175, "TAEQB@32"}, {1176, "TAGEB@32"}, {1177, "TALEB@32"},
          {1178, "TAGTB@32"}, {1179, "TALTB@32"}},
         WriteFloatCompareBlock},
        {"float arithmetic", {{1181, "FPA@32"}, {1180, "FPS@32"}, {1182, "FPD@32"}, {1183, "FPM@32"}}, WriteFloatArithmeticBlock},
        {"float conversions",
         {{1184, "Fl32@ToInt32"}, {1185, "Int08@ToFl32"}, {1186, "Int16@ToFl32"}, {1187, "Int32@ToFl32"}},
         WriteFloatConversionBlock},
        {"compact-flash commands", {{66, "CF_READ"}, {67, "SETUP_CF_SECTOR"}, {68, "CF_WRITE"}, {69, "CF_INIT"}},
         WriteCompactFlashBlock},
        {"keyboard, mouse and IRIN receivers", {{12, "kb@in"}, {38, "mse@in"}, {196, "ir@in"}},
         WriteIncludeReceiversBlock},
        {"SONYIN and RC5IN decoders", {{198, "sny@in"}, {197, "rc5@in"}}, WriteInfraredBlock},
    };
}

}  // namespace

const std::vector<RoutineBlock>& RoutineBlocks() {
    static const std::vector<RoutineBlock> blocks = MakeBlocks();
    return blocks;
}

namespace {

// The labels of a block's routines that the program needs, "" when none.
std::string NeededLabels(const RoutineBlock& block) {
    std::string needed;
    std::vector<std::string_view> named;
    for (const RoutineSlot& s : block.Slots) {
        if (!RoutineRequired(s.Slot)) continue;
        if (std::find(named.begin(), named.end(), s.Label) != named.end()) continue;
        named.emplace_back(s.Label);
        needed += (needed.empty() ? "" : ", ") + std::string(s.Label);
    }
    return needed;
}

void ReportBlock(const RoutineBlock& block, const std::string& labels, const char* why) {
    MessageList.Add("Run-time library routine " + std::string(block.Family) + " (" + labels + ") " + why);
    ++DiagnosticState.ErrorCount;
}

}  // namespace

void WriteRoutineBlocks(LibraryWriter& w, const std::vector<RoutineBlock>& blocks) {
    std::vector<bool> handled(blocks.size(), false);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const RoutineBlock& block = blocks[i];
        const std::string needed = NeededLabels(block);
        if (needed.empty()) continue;
        handled[i] = true;
        // Every row of the library has its writer; a row added without one is a fault of the
        // compiler, not of the program.
        if (block.Writer == nullptr)
            StopLibrary("Internal error: the library has no writer for " + std::string(block.Family) + " (" + needed +
                        "). Please report the program that caused it");
        block.Writer(w);
    }
    // A block that asks for a routine standing before it in the order: the one pass over the
    // blocks has gone by, so the routine would be missing from the file.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (handled[i]) continue;
        const std::string needed = NeededLabels(blocks[i]);
        if (!needed.empty()) ReportBlock(blocks[i], needed, "was asked for after its place in the library");
    }
}

void WriteRoutineBlocks(LibraryWriter& w) { WriteRoutineBlocks(w, RoutineBlocks()); }

}  // namespace compiler
