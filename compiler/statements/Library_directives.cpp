// "#ENABLE" and "#DISABLE": a list of run-time routine names. #ENABLE sets the routines' required
// flags, so the library file holds them whether or not a statement calls them; #DISABLE sets
// their include-supplied flags, so the library file asks the assembler include file for each
// such routine the program needs instead of writing it. Neither emits code.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_glcd.h"
#include "compiler/library/Library_18_needs.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Graphic_common.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

using FlagTable = std::unordered_map<std::string, std::vector<int>>;

// Flag 287 makes the library write the start-up code of the hardware I2C port.
const FlagTable& EnableTable() {
    static const FlagTable table = {
        {"COS", {862}}, {"SIN", {863}}, {"REVERSE", {935}}, {"REVERSE32", {936}},
        {"DIG", {860}}, {"DIG32", {861}}, {"NEGATE", {880}}, {"NEGATE32", {881}},
        {"LEFTSHIFT", {940}}, {"RIGHTSHIFT", {941}}, {"LEFTSHIFT32", {942}}, {"RIGHTSHIFT32", {943}},
        {"FIX8_8_MULTIPLY", {953}}, {"FIX8_8_DIVIDE", {954}}, {"FIX16_MULTIPLY", {955}},
        {"FIX16_DIVIDE", {956}}, {"MULTIPLY", {944}}, {"DIVIDE", {945}}, {"DIVIDE8X8", {957}},
        {"LONG_UNSIGNED_DIVIDE", {950}}, {"LONG_SIGNED_DIVIDE", {949}}, {"LONG_MODULUS", {951}},
        {"LONG_MULTIPLY", {952}}, {"FP_ADD", {1181}}, {"FP_SUB", {1180}}, {"FP_MULTIPLY", {1183}},
        {"FP_DIVIDE", {1182}}, {"FLOAT_TO_DWORD", {1184}}, {"BYTE_TO_FLOAT", {1185}},
        {"WORD_TO_FLOAT", {1186}}, {"DWORD_TO_FLOAT", {1187}}, {"FP_SQR", {1190}}, {"FP_TAN", {1193}},
        {"FP_ATAN", {1194}}, {"FP_ASIN", {1198}}, {"FP_ACOS", {1199}}, {"FP_EXP", {1197}},
        {"FP_LOG", {1195}}, {"FP_LOG10", {1196}}, {"FP_POW", {1200}}, {"FP_COSIN", {984}},
        {"FP_COS", {1192}}, {"FP_SIN", {1191}}, {"FP_LT", {1179}}, {"FP_GT", {1178}}, {"FP_LE", {1177}},
        {"FP_GE", {1176}}, {"FP_EQ", {1175}}, {"FP_NE", {1174}}, {"DIV32", {947}}, {"ABS", {811}},
        {"ABS32", {813}}, {"DCD", {814}}, {"NCD", {815}}, {"MAX", {819}}, {"MIN", {824}},
        {"SQRL", {826}}, {"TOGGLE", {848}}, {"CSTR", {844}}, {"CSTR_STR", {845}}, {"ESTR", {846}},
        {"ESTR_STR", {847}}, {"HPWM", {901}}, {"RSINTO", {598}}, {"RSIN", {599}}, {"RSOUT", {600}},
        {"HRSIN", {652}}, {"HRSINTO", {653}}, {"HRSOUT", {658}}, {"LCD_CLS", {296}},
        {"LCD_CURSOR", {298}}, {"OUTDEC", {301}}, {"OUTSDEC", {310}}, {"OUTBIN", {299}},
        {"OUTSBIN", {305}}, {"OUTHEX", {300}}, {"OUTSHEX", {306}}, {"OUTDEC32", {302}},
        {"OUTBIN32", {303}}, {"OUTHEX32", {304}}, {"OUTSDEC32", {315}}, {"OUTSBIN32", {316}},
        {"OUTSHEX32", {317}}, {"FP_DISPLAY", {1188}}, {"PRINT", {320}}, {"VALHEX", {709}},
        {"VALDEC", {708}}, {"VALBIN", {710}}, {"GLCD_CURSOR", {332}}, {"GLCD_CLS", {331}},
        {"GLCD_STROBE", {328}}, {"GLCD_CHECK_PAGE", {329}}, {"GLCD_SETUP", {330}},
        {"GLCD_READBYTE", {323}}, {"GLCD_PUTBYTE", {324}}, {"GLCD_GETBYTE", {325}},
        {"GLCD_GETTEXT", {326}}, {"GLCD_GETPOS", {327}}, {"GLCD_PIXEL", {322}}, {"GLCD_PLOT", {321}},
        {"GLCD_CIRCLE", {592}}, {"GLCD_BOX", {593}}, {"GLCD_LINE", {594}}, {"GLCD_LINETO", {595}},
        {"LCDWRITE", {324}}, {"LCDREAD", {323}}, {"CSTR_LCD", {588}}, {"CSTR_UDG", {589}},
        {"BUSOUT", {260}}, {"BUSOUTB", {263}}, {"BUSIN", {261}}, {"BUSINB", {262}}, {"BSTART", {264}},
        {"BUSNACK", {267}}, {"I2CIN", {272}}, {"I2COUT", {274}}, {"HBUSOUT", {281, 287}},
        {"HBUSOUTB", {284, 287}}, {"HBUSIN", {282, 287}}, {"HBUSINB", {283, 287}},
        {"HBSTART", {285, 287}}, {"HBRESTART", {286, 287}}, {"HBUSNACK_REQ", {288, 287}},
        {"ADIN", {788}}, {"SHOUT", {780}}, {"SHIN", {781}}, {"SLEEP", {784}}, {"SNOOZE", {785}},
        {"DELAYMS", {786}}, {"DELAYUS", {787}}, {"RCIN", {874}}, {"POT", {876}}, {"OREAD", {718}},
        {"OWRITE", {719}}, {"OWRESET1", {720}}, {"OWRESET2", {721}}, {"PWM", {864}},
        {"PULSIN", {866}}, {"PULSOUT", {872}}, {"XIN", {804}}, {"XOUT", {806}}, {"RC5IN", {197}},
        {"SONYIN", {198}}, {"COUNTER", {878}}, {"INKEY", {882}}, {"RANDOM", {890}}, {"SOUND", {891}},
        {"SOUND2", {892}}, {"EREAD", {895}}, {"EWRITE", {896}}, {"CREAD", {853}}, {"LREAD", {858}},
        {"CWRITE", {854}}, {"CERASE", {855}}, {"CONV_BIT", {850}}, {"LOOKUPL", {849}},
        {"FREQOUT", {904}}, {"DTMFOUT", {902}}, {"FIND_ADDRESS", {965}}, {"PUT_BYTE_ARRAY", {961}},
        {"GET_BYTE_ARRAY", {962}}, {"PUT_WORD_ARRAY", {963}}, {"GET_WORD_ARRAY", {964}},
        {"SINGLE_BANK_STR_OUT", {842}}, {"MULTIPLE_BANK_STR_OUT", {843}}, {"BUTTON", {832}},
        {"POP4", {972}}, {"POP_2", {973}}, {"LOAD_M_STRING", {213}}, {"MID$", {205}},
        {"MIDM$", {208}}, {"LEFTM$", {209}}, {"RIGHT$", {207}}, {"RIGHTM$", {210}},
        {"LEN_M_STRING", {212}}, {"MTOUPPER", {224}}, {"TOUPPER", {226}}, {"TOUPPER_SELF", {225}},
        {"MTOLOWER", {227}}, {"TOLOWER", {228}}, {"TOLOWER_SELF", {229}},
    };
    return table;
}

const FlagTable& DisableTable() {
    static const FlagTable table = {
        {"COS", {1006}}, {"SIN", {1005}}, {"MULTIPLY", {1019}}, {"DIVIDE", {1020}},
        {"DIVIDE8X8", {1021}}, {"FP_POW", {974}}, {"FP_LOG10", {975}}, {"FP_LOG", {976}},
        {"FP_ACOS", {977}}, {"FP_ASIN", {978}}, {"FP_ATAN", {979}}, {"FP_TAN", {980}},
        {"FP_COS", {981}}, {"FP_SIN", {982}}, {"FP_COSIN", {983}}, {"FP_SQR", {985}},
        {"FP_EXP", {986}}, {"DWORD_TO_FLOAT", {988}}, {"WORD_TO_FLOAT", {989}},
        {"BYTE_TO_FLOAT", {990}}, {"FLOAT_TO_DWORD", {991}}, {"FP_MULTIPLY", {992}},
        {"FP_DIVIDE", {993}}, {"FP_ADD", {994}}, {"FP_SUB", {995}}, {"FP_LT", {996}}, {"FP_GT", {997}},
        {"FP_LE", {998}}, {"FP_GE", {999}}, {"FP_EQ", {1000}}, {"FP_NE", {1001}},
        {"CF_COMMANDS", {1002}}, {"RSINTO", {1052}}, {"RSIN", {1053}}, {"RSOUT", {1054}},
        {"HRSINTO", {1055}}, {"HRSIN", {1056}}, {"HRSIN_RCREG_READ", {1057}}, {"HRSOUT", {1058}},
        {"HSERIN", {1056}}, {"HSEROUT", {1058}}, {"LCD_CLS", {1070}}, {"LCD_CURSOR", {1072}},
        {"CURSOR", {1071}}, {"PRINT", {1073}}, {"GLCD_CLS", {1064}}, {"GLCD_READ", {1062}},
        {"GLCD_READTEXT", {1063}}, {"GLCD_WRITE", {1061}}, {"GLCD_PIXEL", {1060}},
        {"GLCD_PLOT", {1059}}, {"GLCD_CURSOR", {1065}}, {"GLCD_CIRCLE", {1066}}, {"GLCD_BOX", {1067}},
        {"GLCD_LINE", {1068}}, {"GLCD_LOW_LEVEL", {1069}}, {"BUSOUT", {1074}}, {"BUSOUTB", {1075}},
        {"BUSIN", {1076}}, {"BUSINB", {1077}}, {"BSTART", {1078}}, {"BUSNACK", {1079}},
        {"HBUSOUT", {1080}}, {"HBUSOUTB", {1081}}, {"HBUSIN", {1082}}, {"HBUSINB", {1083}},
        {"HBSTART", {1084}}, {"HBRESTART", {1085}}, {"HBUSNACK", {1086}}, {"ADIN", {1042}},
        {"SHOUT", {1036}}, {"SHIN", {1037}}, {"SLEEP", {1038}}, {"SNOOZE", {1039}},
        {"DELAYMS", {1040}}, {"DELAYUS", {1041}}, {"RCIN", {1026}}, {"POT", {1027}},
        {"OREAD", {1046}}, {"OWRITE", {1047}}, {"OWRESET1", {1048}}, {"OWRESET2", {1049}},
        {"PWM", {1023}}, {"HPWM", {1033}}, {"PULSIN", {1024}}, {"PULSOUT", {1025}}, {"XIN", {1044}},
        {"XOUT", {1045}}, {"COUNTER", {1028}}, {"INKEY", {1087}}, {"RANDOM", {1007}},
        {"SOUND", {1009}}, {"SOUND2", {1032}}, {"EREAD", {1010}}, {"EWRITE", {1011}},
        {"CREAD", {1012}}, {"CSTR", {1015}}, {"CSTR_RAM", {1016}}, {"ESTR", {1017}},
        {"ESTR_RAM", {1018}}, {"WRITE", {1013}}, {"CWRITE", {1013}}, {"CERASE", {1014}},
        {"FREQOUT", {1035}}, {"DTMFOUT", {1034}}, {"SONYIN", {1003}}, {"RC5IN", {1004}},
    };
    return table;
}

constexpr int kPrintSlot = 320, kLinetoSlot = 595;

// A graphic LCD routine (a slot of the row "graphic LCD", or LINETO's) forced in by #ENABLE on a
// display that has none, or PRINT on the SED type, is refused as the statements refuse them: the
// library has no such routine to write. True after the report.
bool RefusedOnThisDisplay(const std::vector<int>& flags) {
    const RoutineBlock* row = nullptr;
    for (const RoutineBlock& b : RoutineBlocks())
        if (b.Writer == WriteGraphicLcdBlock) row = &b;
    for (int flag : flags) {
        bool graphic = flag == kLinetoSlot;
        if (row)
            for (const RoutineSlot& s : row->Slots) graphic = graphic || s.Slot == flag;
        if (graphic && RefuseNonGraphicType()) return true;
        if (flag == kPrintSlot && RefuseSedType()) return true;
    }
    return false;
}

// Reads the name list at the scan position and sets the flags of each name (and adds them to
// `named`); leaves the scan position on the character that ended the list.
void SetRoutineFlags(const FlagTable& table, std::vector<int>* named = nullptr) {
    LineScanStateRecord& s = LineScanState;
    for (;;) {
        ReadWord();
        const std::string name = s.WordBuffer;
        auto it = table.find(name);
        if (it == table.end()) {
            ReportError(1, name + " is an unrecognised library subroutine name");
            return;  // the report has ended the line
        }
        if (&table == &EnableTable() && RefusedOnThisDisplay(it->second)) return;  // the line has ended
        for (int flag : it->second) RequiredRoutineFlags[static_cast<size_t>(flag)] = 1;
        if (named) named->insert(named->end(), it->second.begin(), it->second.end());
        const char c = SkipBlanks();
        if (s.Pos >= s.Length) return;
        ++s.Pos;
        if (c != ',' && !IsStatementEnd(c)) {
            ReportErrorCode(3);
            return;
        }
        if (c != ',') {
            --s.Pos;  // back to the ':' or comment that ends the list
            return;
        }
        // A comma that ends the list promises a name that is not there.
        if (CommaEndsStatement()) return;
    }
}

}  // namespace

void CompileEnableDirective() {
    std::vector<int> named;
    SetRoutineFlags(EnableTable(), &named);
    // A routine forced in is called from assembler code, which declares none of the registers
    // the routine works in, nor those of the routines it calls (the library writer brings those
    // in from the same table).
    ReserveAllLibraryWorkRegisters();
    ReserveRoutineRegisters(named);
}

std::vector<std::string> EnableDirectiveNames() {
    std::vector<std::string> names;
    for (const auto& [name, flags] : EnableTable()) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void CompileDisableDirective() { SetRoutineFlags(DisableTable()); }

}  // namespace compiler
