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
#include <cctype>
#include <unordered_map>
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

namespace L = Leaves;

// The frame's own pieces that stand among the blocks.
void WriteCompactFlashBlock(LibraryWriter& w) { WriteCompactFlashInclude(w); }

// Builds the library's table, one row per family: the family name used in messages, its routines
// and the writer that emits them. A routine entry holds the flag slot that asks for it, its label
// and the resources a call to it may leave changed. WriteRoutineBlocks walks the rows once from
// top to bottom, so a row's position is part of its meaning. The ADIN writer, for example, can ask
// for slot 787, and that works because the DELAYUS row stands further down. Moving DELAYUS above
// ADIN would leave "dl@us" out of the file.
std::vector<RoutineBlock> MakeBlocks() {
    // The slot numbers are repeated here as plain numbers and must agree with the constants the
    // writers test, such as 788 for analogue::Adin, 901 for analogue::Hpwm and 1201 to 1219 for
    // the compare entries in LibrarySlot. A slot missing from its row neither starts the writer
    // nor shows up in the check for late requests. The declared changes have to cover called
    // routines as well: the code of "rd@ad" does not touch PROD itself, yet its entry carries
    // L::Prod because it may call "dl@us", whose entry has it.
    return {
        {"cosine and sine", {{862, "cos", Changes(L::Tblptr)}, {863, "sin", Changes(L::Tblptr)}}, WriteSineBlock},
        {"FREQOUT",
         {{904, "fr@out", Changes(L::Fsr0 | L::Tblptr | L::Prod)},
          {906, "fr@out1", Changes(L::Fsr0 | L::Tblptr | L::Prod)}},
         WriteFreqoutBlock},
        {"DTMFOUT", {{902, "dtmf@o", Changes(L::Fsr0 | L::Tblptr | L::Prod)}}, WriteDtmfoutBlock},
        {"bit array access",
         {{830, "a@bit", Changes(L::Fsr0 | L::Fsr0MovedOn)}, {831, "c2@fb", Changes(L::Nothing)}},
         WriteBitArrayBlock},
        {"INKEY", {{882, "inkey", Changes(L::Nothing)}}, WriteInkeyBlock},
        {"comparison helpers",
         {{1201, "t@eb", Changes(L::Nothing)},
          {1202, "t@ew", Changes(L::Nothing)},
          {1203, "t@e", Changes(L::Nothing)},
          {1204, "t@geb", Changes(L::Nothing)},
          {1205, "t@gew", Changes(L::Nothing)},
          {1206, "t@ge", Changes(L::Nothing)},
          {1207, "t@gtb", Changes(L::Nothing)},
          {1208, "t@gtw", Changes(L::Nothing)},
          {1209, "t@gt", Changes(L::Nothing)},
          {1210, "t@leb", Changes(L::Nothing)},
          {1211, "t@lew", Changes(L::Nothing)},
          {1212, "t@le", Changes(L::Nothing)},
          {1213, "t@ltb", Changes(L::Nothing)},
          {1214, "t@ltw", Changes(L::Nothing)},
          {1215, "t@lt", Changes(L::Nothing)},
          {1216, "t@neb", Changes(L::Nothing)},
          {1217, "t@new", Changes(L::Nothing)},
          {1218, "t@ne", Changes(L::Nothing)},
          {1219, "t@st", Changes(L::Nothing)}},
         WriteCompareEntriesBlock},
        {"COUNT",
         {{878, "c@ntn", Changes(L::Fsr0 | L::Prod)}, {879, "c@nt", Changes(L::Fsr0 | L::Prod)}},
         WriteCountBlock},
        {"LCD text routines",
         {{296, "lcd@cls", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod)},
          {297, "lcd@crs", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod)},
          {298, "lcd@cur", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod)},
          {220, "print@mstr", Changes(L::Tblptr | L::Prod)}},
         WriteLcdTextBlock},
        {"number input",
         {{702, "in@dec", Changes(L::Fsr0 | L::Prod)},
          {703, "in@hex", Changes(L::Fsr0 | L::Prod)},
          {704, "in@bin", Changes(L::Fsr0 | L::Prod)},
          {705, "in@dec32", Changes(L::Fsr0 | L::Prod)},
          {706, "in@hex32", Changes(L::Fsr0 | L::Prod)},
          {707, "in@bin32", Changes(L::Fsr0 | L::Prod)},
          {708, "valdec@32", Changes(L::Fsr0 | L::Prod)},
          {709, "valhex@32", Changes(L::Fsr0 | L::Prod)},
          {710, "valbin@32", Changes(L::Fsr0 | L::Prod)}},
         WriteNumberInputBlock},
        {"number output",
         {{299, "out@bin", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {300, "out@hex", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {301, "out@dec", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {302, "out@dec32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {303, "out@bin32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {304, "out@hex32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {305, "out@sbin", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {306, "out@shex", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {307, "out@sbinb", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {308, "out@shexb", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {309, "out@sdecb", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {310, "out@sdec", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {311, "out@decb", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {312, "out@hexb", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {313, "out@binb", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {314, "out@sign", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {315, "out@sdec32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {316, "out@sbin32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {317, "out@shex32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {318, "out@sign32", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {840, "rep", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {842, "sb@strout", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {922, "send@it", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {1188, "out@float", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)}},
         WriteNumberOutputBlock},
        {"string output (CSTR, ESTR)",
         {{844, "c@strout", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {845, "c@strstr", Changes(L::Fsr0 | L::Tblptr | L::Fsr0MovedOn)},
          {846, "e@strout", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {847, "e@strstr", Changes(L::Fsr0 | L::Fsr0MovedOn)}},
         WriteStringOutputBlock},
        {"PRINT", {{320, "print", Changes(L::Tblptr | L::Prod)}}, WritePrintBlock},
        {"graphic LCD",
         {{321, "lcd@plot", Changes(L::Prod)},
          {322, "p@xl", Changes(L::Prod)},
          {323, "read@Byte", Changes(L::Nothing)},
          {324, "glcd@p", Changes(L::Prod)},
          {325, "glcd@g", Changes(L::Prod)},
          {326, "glcd@rdtxt", Changes(L::Prod)},
          {327, "getbit@pos", Changes(L::Nothing)},
          {328, "tg@l", Changes(L::Nothing)},
          {329, "check@page", Changes(L::Nothing)},
          {330, "setup@lcd", Changes(L::Nothing)},
          {331, "glcd@cls", Changes(L::Nothing)},
          {332, "glcd@cur", Changes(L::Prod)},
          {424, "glcd@clst", Changes(L::Nothing)},
          {425, "glcd@clsg", Changes(L::Nothing)},
          {588, "c@stlcd", Changes(L::Tblptr | L::Prod)},
          {589, "c@studg", Changes(L::Tblptr)},
          {591, "e@strudg", Changes(L::Nothing)},
          {592, "cir@cle", Changes(L::Prod)},
          {593, "b@ox", Changes(L::Prod)},
          {594, "l@ne", Changes(L::Prod)}},
         WriteGraphicLcdBlock},
        {"Toshiba LCD",
         {{426, "send_toshiba@params", Changes(L::Nothing)},
          {428, "send_single_tosh@param", Changes(L::Nothing)},
          {430, "send_tosh@command", Changes(L::Nothing)},
          {509, "calc@toshudg", Changes(L::Prod)}},
         WriteToshibaBlock},
        {"SERIN and SEROUT",
         {{684, "srin@f", Changes(L::Fsr0 | L::Prod)},
          {685, "srin@ft", Changes(L::Fsr0 | L::Prod)},
          {686, "srin@t", Changes(L::Fsr0 | L::Prod)},
          {687, "serin", Changes(L::Fsr0 | L::Prod)},
          {688, "serin", Changes(L::Fsr0 | L::Prod)},
          {689, "serin", Changes(L::Fsr0 | L::Prod)},
          {697, "sro@t", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {698, "serout", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {699, "serout", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {700, "sro@f", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {701, "serout", Changes(L::Fsr0 | L::Fsr1 | L::Prod)}},
         WriteSerinSeroutBlock},
        {"RSIN and RSOUT",
         {{598, "rsin2", Changes(L::Nothing)},
          {599, "rsin", Changes(L::Nothing)},
          {600, "rsout", Changes(L::Nothing)},
          {221, "rsout@mstr", Changes(L::Tblptr)},
          {923, "rsin@st", Changes(L::Nothing)},
          {924, "sr@dly", Changes(L::Nothing)}},
         WriteSoftwareSerialBlock},
        {"hardware serial port",
         {{652, "hrsin", Changes(L::Nothing)},
          {653, "hrsin2", Changes(L::Nothing)},
          {654, "h@rsin", Changes(L::Nothing)},
          {656, "hs@par", Changes(L::Nothing)},
          {658, "hrsout", Changes(L::Nothing)},
          {222, "hrsout@mstr", Changes(L::Tblptr)}},
         WriteHardwareSerialBlock},
        {"character dispatchers",
         {{920, "ch@rcv", Changes(L::Fsr0 | L::Prod)},
          {921, "ch@snd", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod | L::Fsr0MovedOn)}},
         WriteCharacterDispatchersBlock},
        {"HPWM", {{901, "H@pwm", Changes(L::Prod)}}, WriteHpwmBlock},
        {"one-wire",
         {{718, "ow@in", Changes(L::Fsr0 | L::Prod)},
          {719, "ow@out", Changes(L::Fsr0 | L::Prod)},
          {720, "ow@rst1", Changes(L::Fsr0 | L::Prod)},
          {721, "ow@rst2", Changes(L::Fsr0 | L::Prod)},
          {722, "ow@rst", Changes(L::Fsr0 | L::Prod)},
          {723, "ow@rst", Changes(L::Fsr0 | L::Prod)}},
         WriteOneWireBlock},
        {"MSSP I2C",
         {{281, "hbusout", Changes(L::Nothing)},
          {282, "hbusin", Changes(L::Nothing)},
          {283, "hbusinb", Changes(L::Nothing)},
          {284, "hbusoutb", Changes(L::Nothing)},
          {285, "hbus@strt", Changes(L::Nothing)},
          {286, "hbus@restrt", Changes(L::Nothing)},
          {288, "hbus@nack", Changes(L::Nothing)}},
         WriteMsspI2cBlock},
        {"software I2C",
         {{260, "busout", Changes(L::Nothing)},
          {261, "busin", Changes(L::Nothing)},
          {262, "businb", Changes(L::Nothing)},
          {263, "busoutb", Changes(L::Nothing)},
          {267, "bus@nack", Changes(L::Nothing)},
          {272, "i2cin", Changes(L::Fsr1)},
          {274, "i2cout", Changes(L::Fsr1)},
          {279, "i2c@strout", Changes(L::Fsr0 | L::Fsr1)}},
         WriteSoftwareI2cBlock},
        {"BUTTON, PWM, POT, PULSIN, PULSOUT, RCIN",
         {{832, "but@n", Changes(L::Fsr0 | L::Prod)},
          {864, "pwm", Changes(L::Fsr0)},
          {865, "pwm@n", Changes(L::Fsr0)},
          {876, "pot", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {877, "pot", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {866, "p@inn", Changes(L::Fsr0)},
          {867, "p@in", Changes(L::Fsr0)},
          {872, "p@outn", Changes(L::Fsr0)},
          {873, "p@out", Changes(L::Fsr0)},
          {874, "rc@inn", Changes(L::Fsr0)},
          {875, "rc@in", Changes(L::Fsr0)},
          {925, "fl@st", Changes(L::Nothing)}},
         WritePulseRoutinesBlock},
        {"flash and EEPROM access",
         {{853, "c@read", Changes(L::Tblptr)},
          {854, "c@write", Changes(L::Tblptr | L::TblptrMovedOn)},
          {855, "c@erase", Changes(L::Tblptr)},
          {895, "Ee@rd", Changes(L::Nothing)},
          {896, "ee@wr", Changes(L::Nothing)}},
         WriteFlashEepromBlock},
        {"ADIN", {{788, "rd@ad", Changes(L::Prod)}}, WriteAdinBlock},
        {"SOUND, SOUND2, RANDOM",
         {{891, "noise", Changes(L::Fsr0 | L::Prod)},
          {892, "snd@2", Changes(L::Fsr0)},
          {890, "rn@dm", Changes(L::Nothing)}},
         WriteRandomBlock},
        {"SHIFTIN and SHIFTOUT",
         {{780, "sh@ot8", Changes(L::Fsr0 | L::Fsr1)},
          {781, "sh@in8", Changes(L::Fsr0 | L::Fsr1)},
          {934, "b@sht", Changes(L::Nothing)}},
         WriteShiftBlock},
        {"XIN and XOUT",
         {{804, "x@in2", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {805, "x@in", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {806, "x@out", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {1044, "x@in", Changes(L::Fsr0 | L::Fsr1 | L::Prod)},
          {1045, "x@out", Changes(L::Fsr0 | L::Fsr1 | L::Prod)}},
         WriteX10Block},
        {"NAP and SLEEP", {{784, "dl@s", Changes(L::Nothing)}, {785, "sn@ze", Changes(L::Nothing)}}, WriteSleepBlock},
        {"DELAYMS", {{786, "dl@ms", Changes(L::Prod)}}, WriteDelaymsBlock},
        {"DELAYUS", {{787, "dl@us", Changes(L::Prod)}, {1041, "dl@us", Changes(L::Prod)}}, WriteDelayusBlock},
        {"LOOKUPL", {{849, "l@kl", Changes(L::Fsr0)}}, WriteLookuplBlock},
        {"pin numbers and bit table",
         {{851, "p@gen", Changes(L::Fsr0)},
          {852, "p@gen2", Changes(L::Fsr0)},
          {848, "t@gl", Changes(L::Fsr0)},
          {929, "c@pin", Changes(L::Fsr0)},
          {850, "c@bt", Changes(L::Nothing)}},
         WritePinNumberBlock},
        {"DIG", {{860, "dig", Changes(L::Prod)}, {861, "dig@32", Changes(L::Prod)}}, WriteDigBlock},
        {"integer division and multiplication",
         {{944, "m@py", Changes(L::Prod)},
          {945, "d@vd", Changes(L::Prod)},
          {947, "dv@32", Changes(L::Prod)},
          {948, "dv@32w", Changes(L::Prod)},
          {949, "l@div", Changes(L::Prod)},
          {950, "lu@div", Changes(L::Nothing)},
          {952, "al@mul", Changes(L::Prod)},
          {957, "dvd@8x8", Changes(L::Prod)}},
         WriteIntegerMulDivBlock},
        {"integer functions",
         {{811, "ab@s", Changes(L::Nothing)},    {812, "abs@w", Changes(L::Nothing)},
          {813, "abs@w32", Changes(L::Nothing)}, {880, "n@gt", Changes(L::Nothing)},
          {881, "n@gt32", Changes(L::Nothing)},  {814, "dc@d", Changes(L::Nothing)},
          {815, "nc@d", Changes(L::Nothing)},    {816, "ncd@w", Changes(L::Nothing)},
          {817, "max@b", Changes(L::Nothing)},   {818, "max@w", Changes(L::Nothing)},
          {819, "ma@x", Changes(L::Nothing)},    {820, "max@min", Changes(L::Nothing)},
          {821, "max@min", Changes(L::Nothing)}, {822, "min@b", Changes(L::Nothing)},
          {823, "min@w", Changes(L::Nothing)},   {824, "mi@n", Changes(L::Nothing)},
          {825, "sq@r", Changes(L::Nothing)},    {826, "sqr@w", Changes(L::Nothing)},
          {827, "sqr@32", Changes(L::Nothing)},  {940, "sh@lp", Changes(L::Nothing)},
          {941, "sr@lp", Changes(L::Nothing)},   {942, "ll@sll", Changes(L::Nothing)},
          {943, "ll@slr", Changes(L::Nothing)},  {935, "r@bs", Changes(L::Nothing)},
          {936, "r@bs32", Changes(L::Nothing)}},
         WriteIntegerFunctionsBlock},
        {"HIGH, LOW, INPUT, OUTPUT helpers",
         {{938, "high@n", Changes(L::Fsr0)},
          {933, "b@hi", Changes(L::Fsr0 | L::Fsr0MovedOn)},
          {937, "low@n", Changes(L::Fsr0)},
          {932, "b@lo", Changes(L::Fsr0 | L::Fsr0MovedOn)},
          {939, "input", Changes(L::Fsr0)},
          {931, "i@bi", Changes(L::Fsr0 | L::Fsr0MovedOn)},
          {928, "output", Changes(L::Fsr0)},
          {930, "out@t", Changes(L::Fsr0 | L::Tblptr | L::Fsr0MovedOn)},
          {927, "o@bi", Changes(L::Fsr0 | L::Fsr0MovedOn)}},
         WritePinHelpersBlock},
        {"software stack",
         {{972, "pop@4", Changes(L::Fsr1 | L::Fsr2 | L::Fsr2MovedOn)}, {973, "pop@2", Changes(L::Fsr1 | L::Fsr2 | L::Fsr2MovedOn)}},
         WriteSoftwareStackBlock},
        {"string functions",
         {{205, "mid@str", Changes(L::Fsr0 | L::Fsr1 | L::Prod | L::Fsr0MovedOn)},
          {206, "left@str", Changes(L::Fsr0 | L::Fsr1 | L::Prod | L::Fsr0MovedOn)},
          {207, "right@str", Changes(L::Fsr1 | L::Prod | L::Fsr1MovedOn)},
          {208, "mid@mstr", Changes(L::Fsr0 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {209, "left@mstr", Changes(L::Nothing)},
          {210, "right@mstr", Changes(L::Tblptr | L::Prod | L::TblptrMovedOn)},
          {212, "len@mstr", Changes(L::Tblptr)},
          {213, "load@mstr", Changes(L::Fsr0 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {214, "cdcd@cmp", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod)},
          {215, "cdcd@cmpeq", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod)},
          {216, "cdcd@cmpne", Changes(L::Fsr0 | L::Fsr1 | L::Tblptr | L::Prod)},
          {217, "cdst@cmp", Changes(L::Fsr0 | L::Tblptr)},
          {218, "cdst@cmpe", Changes(L::Fsr0 | L::Tblptr)},
          {219, "cdst@cmpne", Changes(L::Fsr0 | L::Tblptr)},
          {224, "mto@upper", Changes(L::Fsr0 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {225, "to@upper", Changes(L::Fsr0 | L::Fsr1 | L::Prod | L::Fsr0MovedOn)},
          {226, "to@upper", Changes(L::Fsr0 | L::Fsr1 | L::Prod | L::Fsr0MovedOn)},
          {227, "mto@lower", Changes(L::Fsr0 | L::Tblptr | L::Prod | L::Fsr0MovedOn)},
          {228, "to@lower", Changes(L::Fsr0 | L::Fsr1 | L::Prod | L::Fsr0MovedOn)},
          {229, "to@lower", Changes(L::Fsr0 | L::Fsr1 | L::Prod | L::Fsr0MovedOn)}},
         WriteStringFunctionsBlock},
        {"fixed point",
         {{953, "Fix8@Mult", Changes(L::Prod)}, {954, "Fix8@Div", Changes(L::Prod)}},
         WriteFixedPointBlock},
        {"float functions",
         {{1200, "FPPOW@32", Changes(L::Fsr1)},
          {1196, "FPLOG10@32", Changes(L::Nothing)},
          {1195, "FPLOG@32", Changes(L::Nothing)},
          {1199, "FPACOS@32", Changes(L::Nothing)},
          {1198, "FPASIN@32", Changes(L::Nothing)},
          {1194, "FPATAN@32", Changes(L::Nothing)},
          {1193, "FPTAN@32", Changes(L::Nothing)},
          {1192, "FPCOS@32", Changes(L::Nothing)},
          {1191, "FPSIN@32", Changes(L::Nothing)},
          {984, "cosin@32", Changes(L::Nothing)},
          {1190, "FPSQR@32", Changes(L::Nothing)},
          {1197, "EXP32@CALC", Changes(L::Nothing)}},
         WriteFloatFunctionsBlock},
        {"float comparisons",
         {{1174, "TANEB@32", Changes(L::Nothing)},
          {1175, "TAEQB@32", Changes(L::Nothing)},
          {1176, "TAGEB@32", Changes(L::Nothing)},
          {1177, "TALEB@32", Changes(L::Nothing)},
          {1178, "TAGTB@32", Changes(L::Nothing)},
          {1179, "TALTB@32", Changes(L::Nothing)}},
         WriteFloatCompareBlock},
        {"float arithmetic",
         {{1181, "FPA@32", Changes(L::Nothing)},
          {1180, "FPS@32", Changes(L::Nothing)},
          {1182, "FPD@32", Changes(L::Nothing)},
          {1183, "FPM@32", Changes(L::Nothing)}},
         WriteFloatArithmeticBlock},
        {"float conversions",
         {{1184, "Fl32@ToInt32", Changes(L::Nothing)},
          {1185, "Int08@ToFl32", Changes(L::Nothing)},
          {1186, "Int16@ToFl32", Changes(L::Nothing)},
          {1187, "Int32@ToFl32", Changes(L::Nothing)}},
         WriteFloatConversionBlock},
        {"compact-flash commands",
         {{66, "CF_READ", Changes(L::Nothing)},
          {67, "SETUP_CF_SECTOR", Changes(L::Nothing)},
          {68, "CF_WRITE", Changes(L::Nothing)},
          {69, "CF_INIT", Changes(L::Nothing)}},
         WriteCompactFlashBlock},
        {"keyboard, mouse and IRIN receivers",
         {{12, "kb@in", Changes(L::Nothing)}, {38, "mse@in", Changes(L::Nothing)}, {196, "ir@in", Changes(L::Nothing)}},
         WriteIncludeReceiversBlock},
        {"SONYIN and RC5IN decoders",
         {{198, "sny@in", Changes(L::Fsr0)}, {197, "rc5@in", Changes(L::Fsr0 | L::Prod)}},
         WriteInfraredBlock},
    };
}

}  // namespace

// Gives the one shared table, built at the first call and kept until the program ends.
// DeclaredChanges keeps pointers to entries inside this vector, so it has to stay const and must
// not be rebuilt or returned by value; either would leave those pointers aimed at destroyed
// entries.
const std::vector<RoutineBlock>& RoutineBlocks() {
    // A function-local static is initialised when control first reaches it, so the table does not
    // depend on the order in which the globals of different source files are set up.
    static const std::vector<RoutineBlock> blocks = MakeBlocks();
    return blocks;
}

namespace {

// The labels of a block's routines that the program needs, "" when none.
std::string NeededLabels(const RoutineBlock& block) {
    // Doubles as the answer to whether the block is needed at all: it stays empty unless a
    // required slot is found, which works because the labels in the table are not empty.
    std::string needed;
    // Holds views of the label text in the table rather than copies; the block outlives this call,
    // so they stay valid.
    std::vector<std::string_view> named;
    // The flags are read afresh on each call, so the same block can give "" early in the pass and
    // a label later, once another writer has asked for one of its routines. WriteRoutineBlocks
    // relies on this in both of its loops.
    for (const RoutineSlot& s : block.Slots) {
        if (!RoutineRequired(s.Slot)) continue;
        // Several slots may share one label, being variants of the same routine. With slots 687,
        // 688 and 689 all required, the SERIN and SEROUT row yields "serin" once instead of three
        // times. The comparison is case-sensitive, unlike the lookup in DeclaredChanges.
        if (std::find(named.begin(), named.end(), s.Label) != named.end()) continue;
        named.emplace_back(s.Label);
        // The separator goes in front of every label but the first, so no trailing comma has to be
        // removed. Labels come out in row order, not in the order they were asked for: slots 945
        // and 944 give "m@py, d@vd".
        needed += (needed.empty() ? "" : ", ") + std::string(s.Label);
    }
    return needed;
}

// Records one failure for a whole block: one message and one counted error, even when `labels`
// names several routines. It returns normally, so the caller can go on and report further blocks
// in the same compile.
void ReportBlock(const RoutineBlock& block, const std::string& labels, const char* why) {
    // For the DELAYUS block with its slot flagged too late this reads "Run-time library routine
    // DELAYUS (dl@us) was asked for after its place in the library".
    MessageList.Add("Run-time library routine " + std::string(block.Family) + " (" + labels + ") " + why);
    // The count has an effect while the library is still being written: WriteBodyAfterInclude
    // writes the string data lines only while ErrorCount is 0, so a block reported here also keeps
    // those out of the file.
    ++DiagnosticState.ErrorCount;
}

}  // namespace

// Writes the needed blocks in table order in a single pass, then looks for blocks that became
// needed after the pass had gone by them. Requests travel forward only: a writer that flags a
// routine in a later row gets it written when the loop arrives there, while a flag for an earlier,
// skipped row can only be reported. ApplyFlagImplications must have run before this, since it sets
// the flags for callers that stand later than their callees.
void WriteRoutineBlocks(LibraryWriter& w, const std::vector<RoutineBlock>& blocks) {
    // One mark per block, not per routine, at the same index as in `blocks`.
    std::vector<bool> handled(blocks.size(), false);
    // Order matters here, as each writer may change the flags that decide about the blocks after
    // it. Gathering the needed blocks beforehand would miss the routines that only other library
    // routines call.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const RoutineBlock& block = blocks[i];
        // Evaluated when the block's turn comes, not earlier, so it sees the requests of all the
        // writers that have already run. The text itself is used only in the message about a row
        // without a writer.
        const std::string needed = NeededLabels(block);
        // Nothing in the block is required so far. It stays unmarked, which makes it a candidate
        // for the second loop should a later writer ask for it.
        if (needed.empty()) continue;
        // Marks the block as having had its turn. Its flags may well remain set after the writer
        // returns, as those of ADIN and HPWM do, so flags alone could not tell a written block
        // from a missed one.
        handled[i] = true;
        // Every row of the library has its writer; a row added without one is a fault of the
        // compiler, not of the program.
        if (block.Writer == nullptr)
            StopLibrary("Internal error: the library has no writer for " + std::string(block.Family) + " (" + needed +
                        "). Please report the program that caused it");
        // The writer receives no list of labels; it tests the flags itself and may set more.
        // WriteHpwmBlock, when it writes "h@pwm" itself, requires slots 945 and 944, so the loop
        // later finds "m@py, d@vd" needed in the integer division and multiplication row even if
        // the program never divides or multiplies.
        block.Writer(w);
    }
    // A block that asks for a routine standing before it in the order: the one pass over the
    // blocks has gone by, so the routine would be missing from the file.
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Without this test every block just written whose flags are still set would be reported
        // as missing.
        if (handled[i]) continue;
        // The flags are read a second time, now that all writers have finished. A block that gave
        // "" in the first loop and gives a label here was flagged in between. If a writer below
        // the INKEY row asked for slot 882, for instance, "inkey" would appear only now.
        const std::string needed = NeededLabels(blocks[i]);
        // Most blocks end here with an empty text, because the program does not use them. For the
        // others the error is counted, since the file would contain calls to a label it does not
        // define.
        if (!needed.empty()) ReportBlock(blocks[i], needed, "was asked for after its place in the library");
    }
}

// The form the frame calls, bound to the library's own table. The overload above takes the table
// as an argument, so the pass and its check for late requests work on any list of blocks.
void WriteRoutineBlocks(LibraryWriter& w) { WriteRoutineBlocks(w, RoutineBlocks()); }

// Finds what a call to the library routine `label` may leave changed, ignoring case. The result
// points into the shared table, so the caller must not free it and may keep it for the life of the
// program. A null result means that the table has no such label, which is different from an entry
// declaring L::Nothing: that one is found and states that nothing is changed. `label` needs no
// terminating zero, as `length` sets its end.
const Changes* DeclaredChanges(const char* label, size_t length) {
    // Built once: the held-resource record asks at every call a statement makes.
    static const std::unordered_map<std::string, const Changes*> byLabel = [] {
        // Maps lower-case labels to the entries in the table; the values are pointers, so no
        // Changes record is copied.
        std::unordered_map<std::string, const Changes*> m;
        // Goes through RoutineBlocks rather than MakeBlocks, because the addresses stored below
        // must belong to the lasting table and not to a temporary one. The loops bind by reference
        // for the same reason: the address of a member of a copied row or slot would dangle after
        // its iteration.
        for (const RoutineBlock& b : RoutineBlocks())
            for (const RoutineSlot& s : b.Slots) {
                // A copy is folded to lower case, so the table keeps the spelling that the
                // messages show.
                std::string key = s.Label;
                // The cast to unsigned char comes first because std::tolower is undefined for
                // negative values other than EOF, which a plain char can hold where it is signed.
                for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // emplace leaves an existing key alone, so the first entry for a repeated label
                // wins. The repeated labels, such as "serin" in slots 687 to 689 or "dl@us" in 787
                // and 1041, carry the same changes, so it does not matter which one is kept. A new
                // entry that reuses a label has to declare the same changes too, or its own would
                // be silently ignored.
                m.emplace(key, &s.Leaves);
            }
        // From here on the map is only read. It is not refreshed, which is sound because the table
        // it describes is constant.
        return m;
    }();
    // Reads exactly `length` characters, so `label` must hold at least that many. A length of 0
    // gives an empty key, which matches no entry.
    std::string key(label, length);
    // Must fold exactly as the keys were folded when the map was built. This is what lets "h@pwm",
    // the spelling WriteHpwmBlock puts in the file, find the entry listed as "H@pwm".
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Uses find and not operator[], which could not be called on the const map and would otherwise
    // add a null entry for each unknown label.
    auto it = byLabel.find(key);
    // The stored value is already the address of the table's entry, so it is handed out as it is.
    return it == byLabel.end() ? nullptr : it->second;
}

}  // namespace compiler
