// The keyword table of the dialect: every word maps to its token and class. Several words share
// a token (synonyms); a few tokens are used in two classes (REPEAT/SIN, UNTIL/COS, ENABLE/DT/DW,
// RESUME/DE), so readers that must tell them apart look at the class as well.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Keyword_list.h"
#include "compiler/core/Library_equates.h"
#include "compiler/core/Main.h"
#include "platform/Pic18Instructions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace compiler {

namespace {

// Turns a source word into its token and class, and decides whether a word is already taken and so
// cannot serve as a name in a program. One constant table feeds both a hash index for lookups and
// an ordered walk for callers that want every row. A lookup returns the token and leaves the class
// in a shared global, so the class must be read before the next lookup. The check for taken words
// combines that result with three lists of reserved names, a pattern test for generated labels
// and, last, a cached question to the statement dispatcher and the settings.
struct KeywordEntry {
    // Points at a string literal, so views of it stay valid for the whole run. It is matched byte
    // for byte, which means a row spelled in lower case would be found only by a lower-case query.
    const char* word;
    // Not unique, and 0 is a real token (ADIN and ADCIN), so a miss has to be tested as a negative
    // number and not as zero.
    int32_t token;
    // The rows use 0, 1, 3, 6 and 7. The number matters beyond lookup: IsProtectedKeyword refuses
    // every word of class 0, 3 or 6 as a name, while a word of class 1 or 7 is refused only if
    // another rule there catches it.
    int32_t keywordClass;
};

// A synonym is simply another row with the same two numbers, as DELAYMS and PAUSE both give 17 and
// 0. Adding a row of class 0, 3 or 6 also takes that word away from programs as a variable or
// label name. Row order is visible to callers of ForEachKeyword, and it would decide which row
// wins if a word were listed twice.
const KeywordEntry kKeywords[] = {
    {"ASM", 1, 0}, {"ASM-", 1, 0}, {"ENDASM", 2, 0}, {"BRANCH", 3, 0}, {"BRANCHL", 4, 0},
    {"BUSOUT", 6, 0}, {"CALL", 7, 0}, {"CDATA", 8, 0}, {"CLS", 9, 0}, {"CONFIG", 10, 0},
    {"CONFIG1", 10, 0}, {"CONFIG2", 10, 0}, {"CURSOR", 13, 0}, {"CWRITE", 14, 0},
    {"DELAYCS", 15, 0}, {"DECLARE", 16, 0}, {"DELAYMS", 17, 0}, {"PAUSE", 17, 0},
    {"DELAYUS", 18, 0}, {"PAUSEUS", 18, 0}, {"DEVICE", 19, 0}, {"EVICE", 19, 0}, {"DIM", 21, 0},
    {"EDATA", 22, 0}, {"END", 23, 0}, {"EWRITE", 25, 0}, {"FOR", 26, 0}, {"TO", 27, 0},
    {"NEXT", 28, 0}, {"STEP", 29, 0}, {"GOSUB", 30, 0}, {"RETURN", 31, 0}, {"GOTO", 32, 0},
    {"HIGH", 33, 0}, {"SET", 34, 0}, {"IF", 35, 0}, {"THEN", 36, 0}, {"ELSE", 37, 0},
    {"ENDIF", 38, 0}, {"INCLUDE", 39, 0}, {"INPUT", 41, 0}, {"LET", 42, 0}, {"LCDWRITE", 44, 0},
    {"CLEAR", 50, 0}, {"ON_INTERRUPT", 51, 0}, {"ON_HARDWARE_INTERRUPT", 51, 0},
    {"ON_HARD_INTERRUPT", 51, 0}, {"ON_SOFTWARE_INTERRUPT", 51, 0}, {"ON_SOFT_INTERRUPT", 51, 0},
    {"OUTPUT", 52, 0}, {"ORG", 53, 0}, {"PLOT", 56, 0}, {"PRINT", 59, 0}, {"LCDOUT", 59, 0},
    {"PULSOUT", 61, 0}, {"PWM", 62, 0}, {"REM", 66, 0}, {"RSOUT", 69, 0}, {"DEBUG", 69, 0},
    {"SERVO", 70, 0}, {"SET_OSCCAL", 71, 0}, {"SHOUT", 73, 0}, {"SHIFTOUT", 73, 0},
    {"SNOOZE", 74, 0}, {"NAP", 74, 0}, {"SLEEP", 75, 0}, {"SOUND", 76, 0}, {"STOP", 77, 0},
    {"SWAP", 78, 0}, {"SYMBOL", 79, 0}, {"UNPLOT", 80, 0}, {"WHILE", 81, 0}, {"WEND", 82, 0},
    {"INC", 83, 0}, {"INCREMENT", 83, 0}, {"DECREMENT", 84, 0}, {"REPEAT", 85, 0}, {"UNTIL", 86, 0},
    {"ENDM", 87, 0}, {"EXITM", 88, 0}, {"CONTEXT", 89, 0}, {"HPWM", 90, 0},
    {"ON_LOW_INTERRUPT", 91, 0}, {"LOCAL", 92, 0}, {"MACRO_PARAMS", 93, 0}, {"REMARKS", 94, 0},
    {"S_ASM", 95, 0}, {"TOGGLE", 96, 0}, {"DEFINE", 97, 0}, {"SERIN", 98, 0}, {"SERIN2", 98, 0},
    {"SEROUT", 99, 0}, {"SEROUT2", 99, 0}, {"BUTTON", 100, 0}, {"OWRITE", 102, 0},
    {"OWOUT", 102, 0}, {"DTMFOUT", 103, 0}, {"FREQOUT", 104, 0}, {"STR", 105, 0}, {"XIN", 106, 0},
    {"XOUT", 107, 0}, {"GLCD_STROBE_DELAY", 108, 0}, {"HRSOUT", 110, 0}, {"BSTART", 118, 0},
    {"BSTOP", 119, 0}, {"BUSACK", 120, 0}, {"HBUSOUT", 122, 0}, {"HBSTART", 123, 0},
    {"HBRESTART", 124, 0}, {"HBSTOP", 125, 0}, {"HBUSACK", 126, 0}, {"BRESTART", 127, 0},
    {"WRITE", 128, 0}, {"I2CWRITE", 129, 0}, {"I2READ", 130, 0}, {"ALL_DIGITAL", 131, 0},
    {"PORTB_PULLUPS", 132, 0}, {"SET_DEFAULTS", 133, 0}, {"BOOTLOADER", 134, 0},
    {"LIBRARY_CORE", 135, 0}, {"RSOUT_PIN", 136, 0}, {"RSIN_PIN", 137, 0}, {"SERIAL_BAUD", 138, 0},
    {"RSOUT_MODE", 139, 0}, {"RSIN_MODE", 140, 0}, {"RSOUT_PACE", 141, 0}, {"RSIN_TIMEOUT", 142, 0},
    {"SERIAL_DATA", 143, 0}, {"SDA_PIN", 144, 0}, {"SCL_PIN", 145, 0}, {"BUS_DELAYMS", 146, 0},
    {"SLOW_BUS", 147, 0}, {"HBUS_BITRATE", 148, 0}, {"HSERIAL_PARITY", 149, 0},
    {"HSERIAL_CLEAR", 150, 0}, {"HSERIAL_SPBRG", 151, 0}, {"HSERIAL_TXSTA", 152, 0},
    {"HSERIAL_RCSTA", 153, 0}, {"HSERIAL_BAUD", 154, 0}, {"INTERNAL_BUS", 155, 0},
    {"BUS_SCL", 155, 0}, {"LCD_DTPIN", 156, 0}, {"LCD_RSPIN", 157, 0}, {"LCD_ENPIN", 158, 0},
    {"LCD_DTPORT", 159, 0}, {"LCD_RWPIN", 160, 0}, {"LCD_CS1PIN", 161, 0}, {"LCD_CS2PIN", 162, 0},
    {"LCD_INTERFACE", 163, 0}, {"LCD_LINES", 164, 0}, {"LCD_TYPE", 165, 0},
    {"INTERNAL_FONT", 166, 0}, {"FONT_ADDR", 167, 0}, {"GLCD_CS_INVERT", 168, 0},
    {"GLCD_FAST_STROBE", 169, 0}, {"KEYPAD_PORT", 170, 0}, {"SHIFT_DELAYUS", 171, 0},
    {"ADIN_TAD", 172, 0}, {"ADIN_STIME", 173, 0}, {"ADIN_DELAY", 173, 0}, {"ADIN_RES", 174, 0},
    {"BUTTON_DELAY", 175, 0}, {"PULSIN_MAXIMUM", 176, 0}, {"WATCHDOG", 177, 0}, {"XTAL", 178, 0},
    {"BANK_SELECT_SWITCH", 198, 0}, {"SEED", 199, 0}, {"CERASE", 200, 0},
    {"GLCD_READ_DELAY", 201, 0}, {"LDATA", 202, 0}, {"SOUND2", 204, 0}, {"DISABLE", 225, 0},
    {"ENABLE", 226, 0}, {"RESUME", 227, 0}, {"VAR", 229, 0}, {"BYTE", 230, 0}, {"WORD", 231, 0},
    {"BIT", 232, 0}, {"FLOAT", 234, 0}, {"BREAK", 237, 0}, {"SBREAK", 238, 0}, {"HRSOUT2", 256, 0},
    {"HSEROUT", 257, 0}, {"HSERIN", 258, 0}, {"CREATE_COFF", 266, 0}, {"ON", 267, 0},
    {"LOADBIT", 268, 0}, {"SETBIT", 270, 0}, {"CLEARBIT", 271, 0}, {"BYTE_MATH", 272, 0},
    {"SHOW_SYSTEM_VARIABLES", 273, 0}, {"ICD_REQ", 274, 0}, {"OPTIMISE_BIT_TEST", 286, 0},
    {"PLL_REQ", 287, 0}, {"DEBUG_REQ", 288, 0}, {"ELSEIF", 290, 0}, {"SELECT", 291, 0},
    {"CASE", 292, 0}, {"TCASE", 293, 0}, {"ENDSELECT", 294, 0}, {"RESERVE_RAM", 295, 0},
    {"STACK_SIZE", 296, 0}, {"PUSH", 297, 0}, {"POP", 298, 0}, {"STRN", 318, 0},
    {"FLOAT_DISPLAY_TYPE", 319, 0}, {"SHOW_EXPRESSION_PARTS", 320, 0}, {"SET_BANK", 322, 0},
    {"RESET_BANK", 323, 0}, {"CIRCLE", 334, 0}, {"LINE", 335, 0}, {"BOX", 336, 0},
    {"LINETO", 337, 0}, {"SERIAL_PARITY", 338, 0}, {"SMALL_MICRO_MODEL", 339, 0},
    {"HSEROUT2", 351, 0}, {"HSERIN2", 352, 0}, {"LCD_X_RES", 364, 0}, {"LCD_Y_RES", 365, 0},
    {"LCD_FONT_WIDTH", 366, 0}, {"LCD_FONT_HEIGHT", 367, 0}, {"SINGLE_PAGE_MODEL", 371, 0},
    {"ACCESS_UPPER_64K", 372, 0}, {"CF_SECTOR", 376, 0}, {"CF_WRITE", 377, 0},
    {"CF_DTPORT", 379, 0}, {"CF_ADPORT", 380, 0}, {"CF_WEPIN", 381, 0}, {"CF_CE1PIN", 382, 0},
    {"CF_RDYPIN", 383, 0}, {"CF_OEPIN", 384, 0}, {"CF_RSTPIN", 385, 0}, {"CF_CD1PIN", 386, 0},
    {"KEYBOARD_DTA_PIN", 387, 0}, {"KEYBOARD_CLK_PIN", 388, 0}, {"MOUSE_CLK_PIN", 389, 0},
    {"MOUSE_DTA_PIN", 390, 0}, {"UNSIGNED_DWORDS", 391, 0}, {"DEC1", 392, 0}, {"DEC2", 392, 0},
    {"DEC3", 392, 0}, {"DEC4", 392, 0}, {"DEC5", 392, 0}, {"DEC6", 392, 0}, {"DEC7", 392, 0},
    {"DEC8", 392, 0}, {"DEC9", 392, 0}, {"DEC10", 392, 0}, {"HEX1", 393, 0}, {"HEX2", 393, 0},
    {"HEX3", 393, 0}, {"HEX4", 393, 0}, {"HEX5", 393, 0}, {"HEX6", 393, 0}, {"HEX7", 393, 0},
    {"HEX8", 393, 0}, {"BIN1", 394, 0}, {"BIN2", 394, 0}, {"BIN3", 394, 0}, {"BIN4", 394, 0},
    {"BIN5", 394, 0}, {"BIN6", 394, 0}, {"BIN7", 394, 0}, {"BIN8", 394, 0}, {"BIN9", 394, 0},
    {"BIN10", 394, 0}, {"BIN11", 394, 0}, {"BIN12", 394, 0}, {"BIN13", 394, 0}, {"BIN14", 394, 0},
    {"BIN15", 394, 0}, {"BIN16", 394, 0}, {"BIN17", 394, 0}, {"BIN18", 394, 0}, {"BIN19", 394, 0},
    {"BIN20", 394, 0}, {"BIN21", 394, 0}, {"BIN22", 394, 0}, {"BIN23", 394, 0}, {"BIN24", 394, 0},
    {"BIN25", 394, 0}, {"BIN26", 394, 0}, {"BIN27", 394, 0}, {"BIN28", 394, 0}, {"BIN29", 394, 0},
    {"BIN30", 394, 0}, {"BIN31", 394, 0}, {"BIN32", 394, 0}, {"STR$", 395, 0},
    {"CF_ADPORT_MASK", 396, 0}, {"CF_INIT", 397, 0}, {"CF_READ_WRITE_INLINE", 398, 0},
    {"IRIN_PIN", 402, 0}, {"RC5IN_PIN", 403, 0}, {"SONYIN_PIN", 404, 0}, {"RC5IN_EXTENDED", 405, 0},
    {"HIGHLOW_TRIS_REVERSE", 406, 0}, {"TOSHIBA_COMMAND", 407, 0}, {"LCD_CDPIN", 408, 0},
    {"LCD_CEPIN", 409, 0}, {"LCD_WRPIN", 410, 0}, {"LCD_RDPIN", 411, 0}, {"LCD_RSTPIN", 412, 0},
    {"LCD_RAM_SIZE", 413, 0}, {"LCD_TEXT_HOME_ADDRESS", 414, 0}, {"LCD_TEXT_PAGES", 415, 0},
    {"LCD_GRAPHIC_PAGES", 416, 0}, {"TOSHIBA_UDG", 417, 0}, {"OPTIMISER_LEVEL", 429, 0},
    {"SINGLE_BANK_MODEL", 431, 0}, {"OFF", 432, 0}, {"HBUSNACK", 433, 0}, {"BUSNACK", 434, 0},
    {"FLOAT_ROUNDING_CODE", 491, 0}, {"SIGNED_DWORD_TERMS", 492, 0}, {"LCD_COMMANDUS", 493, 0},
    {"LCD_DATAUS", 494, 0}, {"TARVEL18_START_ADDRESS", 495, 0}, {"RSOUT_BAUD", 496, 0},
    {"FLOAT_ROUNDING", 498, 0}, {"I2CIN", 499, 0}, {"I2COUT", 500, 0}, {"I2C_BUS_SCL", 501, 0},
    {"I2C_SLOW_BUS", 502, 0}, {"HIGH_INT_SUB_START", 515, 0}, {"INT_SUB_START", 515, 0},
    {"HIGH_INT_SUB_END", 516, 0}, {"INT_SUB_END", 516, 0}, {"LOW_INT_SUB_START", 517, 0},
    {"LOW_INT_SUB_END", 518, 0}, {"DEAD_CODE_REMOVE", 523, 0}, {"CCP1_PIN", 525, 0},
    {"CCP2_PIN", 526, 0}, {"ADIN", 0, 1}, {"ADCIN", 0, 1}, {"BUSIN", 5, 1}, {"COUNTER", 11, 1},
    {"COUNT", 11, 1}, {"CREAD", 12, 1}, {"DIG", 20, 1}, {"EREAD", 24, 1}, {"INKEY", 40, 1},
    {"LCDREAD", 43, 1}, {"LOOKDOWN", 45, 1}, {"LOOKUP", 46, 1}, {"LOOKDOWNL", 47, 1},
    {"LOOKUPL", 48, 1}, {"LOW", 49, 1}, {"PIXEL", 55, 1}, {"POT", 58, 1}, {"PULSIN", 60, 1},
    {"RANDOM", 63, 1}, {"RCIN", 64, 1}, {"RCTIME", 64, 1}, {"RSIN", 68, 1}, {"DEBUGIN", 68, 1},
    {"SHIN", 72, 1}, {"SHIFTIN", 72, 1}, {"SIN", 85, 1}, {"COS", 86, 1}, {"OREAD", 101, 1},
    {"OWIN", 101, 1}, {"HRSIN", 109, 1}, {"ABS", 111, 1}, {"NCD", 112, 1}, {"DCD", 113, 1},
    {"SQR", 114, 1}, {"MAX", 115, 1}, {"MIN", 116, 1}, {"DIV32", 117, 1}, {"HBUSIN", 121, 1},
    {"LREAD", 203, 1}, {"REV", 240, 1}, {"HRSIN2", 255, 1}, {"GETBIT", 269, 1}, {"VARPTR", 285, 1},
    {"VAL", 316, 1}, {"CHR$", 317, 1}, {"LOG", 328, 1}, {"LOG10", 329, 1}, {"TAN", 330, 1},
    {"EXP", 331, 1}, {"POW", 332, 1}, {"ATAN", 333, 1}, {"ASIN", 353, 1}, {"ACOS", 354, 1},
    {"MID$", 357, 1}, {"LEFT$", 358, 1}, {"RIGHT$", 359, 1}, {"LEN", 360, 1}, {"STRCMP", 361, 1},
    {"TOUPPER", 362, 1}, {"TOLOWER", 363, 1}, {"LREAD8", 368, 1}, {"LREAD16", 369, 1},
    {"LREAD32", 370, 1}, {"KEYBOARD_IN", 374, 1}, {"MOUSE_IN", 375, 1}, {"CF_READ", 378, 1},
    {"IRIN", 399, 1}, {"RC5IN", 400, 1}, {"SONYIN", 401, 1}, {"FIX8_8TOFLOAT", 503, 1},
    {"FLOATTOFIX8_8", 504, 1}, {"FIX8_8TOINT", 505, 1}, {"INTTOFIX8_8", 506, 1},
    {"FIX8_8ADD", 507, 1}, {"FIX8_8SUB", 508, 1}, {"FIX8_8MUL", 509, 1}, {"FIX8_8DIV", 510, 1},
    {"FIX8_8LESS", 511, 1}, {"FIX8_8GREATER", 512, 1}, {"FIX8_8LESSEQUAL", 513, 1},
    {"FIX8_8GREATEREQUAL", 514, 1}, {"ISIN", 520, 1}, {"ICOS", 521, 1}, {"ISQR", 522, 1},
    {"FIX16_8TOFLOAT", 531, 1}, {"FLOATTOFIX16_8", 532, 1}, {"FIX16_8TOINT", 533, 1},
    {"INTTOFIX16_8", 534, 1}, {"FIX16_8ADD", 535, 1}, {"FIX16_8SUB", 536, 1},
    {"FIX16_8MUL", 537, 1}, {"FIX16_8DIV", 538, 1}, {"FIX16_8LESS", 539, 1},
    {"FIX16_8GREATER", 540, 1}, {"FIX16_8LESSEQUAL", 541, 1}, {"FIX16_8GREATEREQUAL", 542, 1},
    {"SIZEOF", 543, 1}, {"STRING", 239, 3}, {"DWORD", 241, 3}, {"_TP_FRF", 253, 3},
    {"LABEL_BANK_RESETS", 321, 3}, {"WARNINGS", 355, 3}, {"REMINDERS", 356, 3}, {"RES", 223, 6},
    {"UDATA", 223, 6}, {"EQU", 224, 6}, {"DT", 226, 6}, {"DW", 226, 6}, {"DE", 227, 6},
    {"DC", 228, 6}, {"DB", 235, 6}, {"UPPER", 236, 6}, {"RAM_BANK", 254, 6}, {"ROL", 275, 6},
    {"ROR", 276, 6}, {"DJNZ", 277, 6}, {"IJNZ", 278, 6}, {"DJZ", 279, 6}, {"IJZ", 280, 6},
    {"DJNC", 281, 6}, {"IJNC", 282, 6}, {"DJC", 283, 6}, {"IJC", 284, 6}, {"ERROR", 289, 6},
    {"PRM_1", 300, 6}, {"PRM_2", 301, 6}, {"PRM_3", 302, 6}, {"PRM_4", 303, 6}, {"PRM_5", 304, 6},
    {"PRM_6", 305, 6}, {"PRM_7", 306, 6}, {"PRM_8", 307, 6}, {"PRM_9", 308, 6}, {"PRM_10", 309, 6},
    {"PRM_11", 310, 6}, {"PRM_12", 311, 6}, {"PRM_13", 312, 6}, {"PRM_14", 313, 6},
    {"PRM_15", 314, 6}, {"PRM_COUNT", 315, 6}, {"STAMP_SIN", 325, 6}, {"STAMP_COS", 326, 6},
    {"STAMP_SQR", 327, 6}, {"AUTO_CONTEXT_SAVE", 373, 6}, {"FILL", 418, 6}, {"RETURN_VAR", 519, 6},
    {"RETURN_TYPE", 519, 6}, {"NUM_WREG", 544, 6}, {"NUM_BYTE", 545, 6}, {"NUM_WORD", 546, 6},
    {"NUM_BIT", 547, 6}, {"BYTE_WREG", 548, 6}, {"BYTE_BYTE", 549, 6}, {"BYTE_WORD", 550, 6},
    {"BYTE_BIT", 551, 6}, {"WORD_WREG", 552, 6}, {"WORD_BYTE", 553, 6}, {"WORD_WORD", 554, 6},
    {"WORD_BIT", 555, 6}, {"BIT_WREG", 556, 6}, {"BIT_BYTE", 557, 6}, {"BIT_WORD", 558, 6},
    {"BIT_BIT", 559, 6}, {"WREG_BYTE", 560, 6}, {"WREG_WORD", 561, 6}, {"WREG_BIT", 562, 6},
    {"NUM_DWORD", 563, 6}, {"BYTE_DWORD", 564, 6}, {"WORD_DWORD", 565, 6}, {"BIT_DWORD", 566, 6},
    {"WREG_DWORD", 567, 6}, {"DWORD_WREG", 568, 6}, {"DWORD_BYTE", 569, 6}, {"DWORD_WORD", 570, 6},
    {"DWORD_DWORD", 571, 6}, {"DWORD_BIT", 572, 6}, {"NUM_FLOAT", 573, 6}, {"BYTE_FLOAT", 574, 6},
    {"DWORD_FLOAT", 575, 6}, {"WORD_FLOAT", 576, 6}, {"BIT_FLOAT", 577, 6}, {"WREG_FLOAT", 578, 6},
    {"FLOAT_WREG", 579, 6}, {"FLOAT_BYTE", 580, 6}, {"FLOAT_WORD", 581, 6}, {"FLOAT_DWORD", 582, 6},
    {"FLOAT_FLOAT", 583, 6}, {"FLOAT_BIT", 584, 6}, {"NUM_FSR", 585, 6}, {"NUM_FSR0", 586, 6},
    {"NUM_FSR1", 587, 6}, {"NUM_FSR2", 588, 6}, {"LABEL_WORD", 589, 6}, {"RETURN_WREG", 590, 6},
    {"RETURN_BIT", 591, 6}, {"RETURN_BYTE", 592, 6}, {"RETURN_WORD", 593, 6},
    {"RETURN_DWORD", 594, 6}, {"RETURN_FLOAT", 595, 6}, {"ADDLW", 600, 6}, {"ADDWF", 601, 6},
    {"ADDWFC", 602, 6}, {"ANDLW", 603, 6}, {"ANDWF", 604, 6}, {"BC", 605, 6}, {"BCF", 606, 6},
    {"BN", 607, 6}, {"BNC", 608, 6}, {"BNN", 609, 6}, {"BNOV", 610, 6}, {"BNZ", 611, 6},
    {"BOV", 612, 6}, {"BRA", 613, 6}, {"BSF", 614, 6}, {"BTFSC", 615, 6}, {"BTFSS", 616, 6},
    {"BTG", 617, 6}, {"BZ", 618, 6}, {"CLRF", 619, 6}, {"CLRW", 620, 6}, {"COMF", 621, 6},
    {"CPFSEQ", 622, 6}, {"CPFSGT", 623, 6}, {"CPFSLT", 624, 6}, {"DAW", 625, 6}, {"DCFSNZ", 626, 6},
    {"DECF", 627, 6}, {"DECFSZ", 628, 6}, {"INCF", 629, 6}, {"INCFSZ", 630, 6}, {"INFSNZ", 631, 6},
    {"IORLW", 632, 6}, {"IORWF", 633, 6}, {"LFSR", 634, 6}, {"MOVF", 635, 6}, {"MOVFF", 636, 6},
    {"MOVLW", 637, 6}, {"MOVWF", 638, 6}, {"MULLW", 639, 6}, {"MULWF", 640, 6}, {"NEGF", 641, 6},
    {"NOP", 642, 6}, {"RCALL", 643, 6}, {"RETFIE", 644, 6}, {"RETLW", 645, 6}, {"RLCF", 646, 6},
    {"RLF", 647, 6}, {"RLNCF", 648, 6}, {"RRCF", 649, 6}, {"RRF", 650, 6}, {"RRNCF", 651, 6},
    {"SETF", 652, 6}, {"SUBFWB", 653, 6}, {"SUBLW", 654, 6}, {"SUBWF", 655, 6}, {"SUBWFB", 656, 6},
    {"SWAPF", 657, 6}, {"TBLRD", 658, 6}, {"TBLWT", 659, 6}, {"TSTFSZ", 660, 6}, {"XORLW", 661, 6},
    {"XORWF", 662, 6}, {"CLRWDT", 663, 6}, {"MOVLB", 664, 6}, {"_DEVICE", 665, 6},
    {"_XTAL", 665, 6}, {"_CORE", 665, 6}, {"_RAM", 665, 6}, {"_CODE", 665, 6}, {"_EEPROM", 665, 6},
    {"_PORTS", 665, 6}, {"_DEBUG", 665, 6}, {"_BLOCK", 665, 6}, {"_MSSP", 665, 6},
    {"_FLASH", 665, 6}, {"_UART", 665, 6}, {"_ADCRES", 665, 6}, {"_ADC", 665, 6},
    {"_BANKAEND", 665, 6}, {"_RAMBANKS", 665, 6}, {"BANKSEL", 666, 6}, {"VARIABLE", 667, 6},
    {"BANKISEL", 668, 6}, {"CBLOCK", 669, 6}, {"CODE", 670, 6}, {"CONSTANT", 671, 6},
    {"DA", 672, 6}, {"ERRORLEVEL", 673, 6}, {"EXPAND", 674, 6}, {"IDATA", 675, 6}, {"PAGE", 676, 6},
    {"PAGESEL", 677, 6}, {"RESET", 678, 6}, {"MOVFW", 679, 6}, {"TSTF", 680, 6}, {"BDC", 681, 6},
    {"BNDC", 682, 6}, {"CLRC", 683, 6}, {"CLRDC", 684, 6}, {"CLRZ", 685, 6}, {"SETC", 686, 6},
    {"SETDC", 687, 6}, {"SETZ", 688, 6}, {"SKIP", 689, 6}, {"SKPC", 690, 6}, {"SKPDC", 691, 6},
    {"SKPZ", 692, 6}, {"SKPNC", 693, 6}, {"SKPNDC", 694, 6}, {"SKPNZ", 695, 6}, {"JUMP", 696, 6},
    {"SCALL", 697, 6}, {"LGOTO", 698, 6}, {"LJUMP", 699, 6}, {"NUM_SFR", 700, 6}, {"REP", 343, 7},
    {"WAIT", 344, 7},
};

// The index owns no text: its keys view the literals and its values point into kKeywords. Both
// live as long as the program, so neither can dangle.
const std::unordered_map<std::string_view, const KeywordEntry*>& KeywordIndex() {
    // Built on the first call and then reused. Because it is a local static, a lookup made while
    // another source file's globals are still being initialised also finds a filled index.
    static const std::unordered_map<std::string_view, const KeywordEntry*> index = [] {
        std::unordered_map<std::string_view, const KeywordEntry*> m;
        // emplace leaves an existing key alone, so for a repeated word the earliest row would be
        // kept and later ones would be reachable only through ForEachKeyword.
        for (const KeywordEntry& e : kKeywords) m.emplace(e.word, &e);
        return m;
    }();
    return index;
}

}  // namespace

// LookupKeyword does not write this one; it only returns the token. A caller that wants the token
// here has to store it itself.
int32_t KeywordToken = -1;
// Set by each LookupKeyword call, hits and misses alike, with -1 meaning that the last word looked
// up was not in the table.
int32_t KeywordClass = -1;

// Gives two results: the token as the return value and the class through KeywordClass. REPEAT and
// SIN both return 85, and only the class, 0 against 1, tells them apart. A miss yields -1 for
// both, because the class is reset before the search and no value from an earlier word can
// survive.
int32_t LookupKeyword(std::string_view word) {
    // Exact, case-sensitive match: callers pass upper-case words; "print" is no keyword.
    KeywordClass = -1;
    const auto& index = KeywordIndex();
    auto it = index.find(word);
    if (it == index.end()) return -1;
    KeywordClass = it->second->keywordClass;
    return it->second->token;
}

// Returns a reference to one list that is filled once and not changed afterwards.
// IsLibraryDefineName depends on this twice: it takes begin and end from two separate calls, which
// must belong to the same vector, and it keeps views of the strings inside.
const std::vector<std::string>& LibraryDefineNames() {
    static const std::vector<std::string> names = [] {
        // Spellings must be upper case, since queries are folded to upper case before they are
        // compared. Names that end in _REQ or @REQ have to be listed here one by one, because the
        // general suffix rule in IsLibraryDefineName covers only #REQ.
        std::vector<std::string> n = {
            // Every program: the chip, its memory and the assembler shorthands.
            "__TARVEL18", "__18F25K20", "_CORE", "_MAXRAM", "_RAM_END", "_MAXMEM", "_ADC", "_ADC_RES",
            "_EEPROM", "RAM_BANKS", "_USART", "_USB", "_FLASH", "_CWRITE_BLOCK", "BANKA_START", "BANKA_END",
            "_SYSTEM_VARIABLE_COUNT", "CLRW", "NEGW", "SKPC", "SKPNC", "CLRC", "SETC", "SKPZ",
            "SKPNZ", "CLRZ", "SETZ",
            // Every program's end label, which gives its size.
            "__EOF",
            // By the program's settings and statements.
            "_STACK#REQ", "CONFIG_REQ", "WATCHDOG_REQ", "PLL@REQ", "DEBUG@REQ", "__HIGH_INTERRUPTS_ENABLED",
            "__LOW_INTERRUPTS_ENABLED", "_HIGH_INT_SUB_ADDRESS", "_HIGH_INT_SUB_AMOUNT", "_LOW_INT_SUB_ADDRESS",
            "_LOW_INT_SUB_AMOUNT", "LCD_RAM#SIZE", "LCD_TEXT_HOME#ADDRESS", "LCD_TEXT#AREA",
            "LCD_GRAPHIC_HOME#ADDRESS", "LCD_GRAPHIC#AREA", "LCD_CGRAM_HOME#ADDRESS", "LCD_END_OF_GRAPHIC#RAM",
            "LCD_X#RES", "LCD_Y#RES", "LCD_FONT#WIDTH", "LCD_FONT#HEIGHT", "LCD#INTERFACE", "LCD#LINES",
            "LCD#TYPE", "INTERNAL#FONT", "FONT_SLAVE#ADDR", "LCD_CS#INVERTED", "GLCD_EXTERNAL#PRINT",
            "LCD#IS#SETUP", "FONT@REQ", "MODIFIERS@REQ", "INVERSE_MOD@REQ", "XOR_MOD@REQ", "OR_MOD@REQ",
            "CF_READ#REQ", "SETUP_CF_SECTOR#REQ", "CF_INIT#REQ", "CF_WRITE#REQ", "CF_ADPORT_MASK#REQ",
            "CF#DTPORT", "CF#ADPORT", "KEYBOARD_IN#REQ", "MOUSE_IN#REQ", "RC5IN#EXTENDED#REQ"};
        // Adds two names per bank, starting with BANK0_START and BANK0_END, so the list follows
        // kBankCount when that constant changes.
        for (int k = 0; k < kBankCount; ++k)
            for (const char* end : {"_START", "_END"}) n.push_back("BANK" + std::to_string(k) + end);
        // The ID locations, written as EQU lines into a program that names them.
        for (int k = 0; k < 8; ++k)
            for (const char* id : {"IDLOC", "__IDLOC"}) n.push_back(id + std::to_string(k));
        // Pins: a port and a bit number each.
        for (const char* pin : {"LCD#CD", "LCD#CE", "LCD#RD", "LCD#WR", "LCD#RST", "LCD#DT", "LCD#RS", "LCD#EN",
                                "LCD#RW", "LCD#CS1", "LCD#CS2", "CF#WE", "CF#CE1", "CF#RDY", "CF#OE", "CF#RST",
                                "CF#CD1", "IRIN#", "RC5IN#", "SONYIN#"})
            for (const char* part : {"PORT", "PIN"}) n.push_back(std::string(pin) + part);
        // The suffix rule would accept these three anyway; listing them makes them visible to
        // callers that read the vector directly.
        for (const char* device : {"IRIN", "RC5IN", "SONYIN"}) n.push_back(std::string(device) + "#REQ");
        // Two devices with four suffixes each give eight names, from KEYBOARD#DTAPORT to
        // MOUSE#CLKPIN. They are built separately from the pins above because here the line name
        // stands before PORT or PIN and the # stands in another place.
        for (const char* device : {"KEYBOARD", "MOUSE"})
            for (const char* part : {"#DTAPORT", "#CLKPORT", "#DTAPIN", "#CLKPIN"}) n.push_back(std::string(device) + part);
        return n;
    }();
    return names;
}

namespace {

// The tables of names below hold upper-case names and are asked case-blind.
using NameIndex = std::unordered_set<std::string_view>;

// Works on a copy, so the caller's text keeps its spelling. The cast to unsigned char is needed
// because toupper is undefined for negative values other than EOF, and a plain char above 127 can
// be negative.
std::string UpperCase(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

// Answers true for a listed name in any case, and also for any word with at least one character
// before a final #REQ. So "foo#req" counts although no list holds it, while the bare "#REQ" is
// exactly four characters long, fails the length test and is not in the list either.
bool IsLibraryDefineName(std::string_view word) {
    // The set holds views into the strings of the static vector. It has to be built from the
    // finished vector, since growing that vector later could move the strings and leave the views
    // dangling.
    static const NameIndex index(LibraryDefineNames().begin(), LibraryDefineNames().end());
    // Kept in a variable because both the suffix test and the set lookup need the folded text.
    const std::string upper = UpperCase(word);
    // A macro's use is written as its name + "#REQ": a name that ends so is the library's.
    const bool macroSwitch = upper.size() > 4 && upper.compare(upper.size() - 4, 4, "#REQ") == 0;
    return macroSwitch || index.count(upper) != 0;
}

// Every name gpasm keeps for itself when it assembles for the PIC18F25K20, taken from gpasm: its
// documented directives and the words of its program that it refuses, each checked by assembling
// the name as a variable ("NAME = 0x60") and as a label (a test repeats that check). A variable or
// label of one of these names compiles but stops the assembler ("Symbol not previously defined:
// TITLE", "Parser error"), so the compiler refuses them as it does its own keywords.
const std::vector<std::string>& AssemblerReservedNames() {
    // The text names are written out and the instruction names are appended from the platform's
    // list, so a new instruction there becomes reserved here without an edit. Some words, such as
    // CLRC and SKPZ, also stand in the library's list; the overlap does no harm because either
    // check alone is enough to refuse a name.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {
            // Directives.
            "#DEFINE", "#ELSE", "#ENDIF", "#IF", "#IFDEF", "#IFNDEF", "#INCLUDE", "#UNDEFINE", "ACCESS_OVR",
            "BANKISEL", "BANKSEL", "BCDIRECT", "CBLOCK", "CODE", "CODE_PACK", "CONFIG", "CONSTANT", "DA", "DATA",
            "DB", "DE", "DT", "DTM", "DW", "ELSE", "END", "ENDC", "ENDIF", "ENDM", "ENDW", "EQU", "ERROR",
            "ERRORLEVEL", "EXITM", "EXPAND", "EXTERN", "FILL", "GLOBAL", "IDATA", "IDATA_ACS", "IDLOCS", "IF",
            "IFDEF", "IFNDEF", "INCLUDE", "LIST", "LOCAL", "MACRO", "MESSG", "NOEXPAND", "NOLIST", "ORG", "PAGE",
            "PAGESEL", "PAGESELW", "PROCESSOR", "RADIX", "RES", "SET", "SPACE", "SUBTITLE", "TITLE", "UDATA",
            "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "VARIABLE", "WHILE", "__BADRAM", "__BADROM", "__CONFIG",
            "__FUSES", "__IDLOCS", "__MAXRAM", "__MAXROM",
            // Operators of its expressions.
            "HIGH", "LOW", "UPPER",
            // Its built-in instruction macros.
            "CLRC", "CLRDC", "CLRN", "CLROV", "CLRZ", "SETC", "SETDC", "SETN", "SETOV", "SETZ", "SKPC", "SKPDC",
            "SKPN", "SKPNC", "SKPNDC", "SKPNN", "SKPNOV", "SKPNZ", "SKPOV", "SKPZ", "TGC", "TGDC", "TGN", "TGOV",
            "TGZ",
            // Instructions it knows besides the PIC18's (below): CLRW, and three it knows for every core.
            "CLRW", "HALT", "TRAP", "TRET",
            // Symbols it defines for the chip.
            "__18F25K20", "__ACC_RAM_LOW_END", "__CODE_END", "__CODE_START", "__EEPROM_END", "__EEPROM_START",
            "__VECTOR_INT_HIGH", "__VECTOR_INT_LOW", "__VECTOR_RESET"};
        // The PIC18's instructions, from the one list the listing readers use too.
        all.insert(all.end(), platform::Pic18InstructionNames().begin(), platform::Pic18InstructionNames().end());
        return all;
    }();
    return names;
}

// Ignores case, unlike LookupKeyword: "title" and "TITLE" are both reserved. The whole word must
// match, so "TITLE1" is not reserved by this list.
bool IsAssemblerReservedName(std::string_view word) {
    // As with the library's names, the set views strings owned by a static vector, which must stay
    // unchanged once this line has run.
    static const NameIndex index(AssemblerReservedNames().begin(), AssemblerReservedNames().end());
    return index.count(UpperCase(word)) != 0;
}

// Several of these, such as BYTE, WORD and FLOAT, are in the keyword table too, but that table
// matches upper case only. Listing them here makes "byte" refused as well, since this list is
// asked without regard to case.
const std::vector<std::string>& LibraryIncludeEquates() {
    static const std::vector<std::string> names = {
        // Instruction operands.
        "ACCESS", "BANKED", "FAST",
        // The parameter kinds of LOADPARAMETER's blocks.
        "NUM8", "NUM16", "NUM32", "SNUM8", "SNUM16", "FNUM", "BYTE", "WORD", "DWORD", "FLOAT", "BIT", "STRING",
        "BYTE_ARRAY_PTR", "WORD_ARRAY_PTR", "LABEL", "CHAR"};
    return names;
}

bool IsLibraryIncludeEquate(std::string_view word) {
    static const NameIndex index(LibraryIncludeEquates().begin(), LibraryIncludeEquates().end());
    return index.count(UpperCase(word)) != 0;
}

// A word the line loop reads as a statement or a setting of its own although the keyword table
// does not hold it (KEEP_HEX_FILE, MAX_MACRO_PARAMS, CONFIG_START, a setting DECLARE alone knows
// such as XIN_TRANSLATE): as a name it compiled as a variable that the statement of the same word
// then passed by (`MAX_MACRO_PARAMS = 5` set the compiler's setting). The answers are kept, since
// the dispatcher's rows are read for each new word.
bool IsStatementOrSettingWord(std::string_view word) {
    // Keyed by the exact spelling, so "Xyz" and "XYZ" are asked and stored separately. Entries are
    // not dropped, which requires that the answer for a word stays the same for the whole run.
    static std::unordered_map<std::string, bool> known;
    // The key is an owned copy because the map outlives the call, and the view passed in may point
    // at text that does not.
    const std::string text(word);
    const auto it = known.find(text);
    if (it != known.end()) return it->second;
    // The settings are asked only when the dispatcher does not know the word. A negative answer is
    // stored just like a positive one, so ordinary variable names also cost this search only once.
    const bool found = IsDispatchedWord(text) || IsDeclareSetting(text);
    known.emplace(text, found);
    return found;
}

namespace {

// The labels the compiler writes into the assembler text for every source line and file:
// F<file>_<line> (F1_000008) and F<file>_SOF, F<file>_EOF, in any case. A variable or label of
// such a name was defined twice there, or took the address of a line.
bool IsLineMarkerName(std::string_view word) {
    // Takes the character through unsigned char for the same reason as UpperCase, and folds only
    // the few letters that matter, without copying the word.
    const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The length test comes first so that word[0] is not read from an empty view. The shortest
    // name that can pass the whole function has four characters, such as F1_8.
    if (word.size() < 3 || upper(word[0]) != 'F') return false;
    // Skips the file number. For F1_000008 the scan starts at the 1 and stops with i at 2, on the
    // underscore.
    size_t i = 1;
    while (i < word.size() && digit(word[i])) ++i;
    // An index still at 1 means there was no file number, as in F_SOF. The bounds test must
    // precede the read of word[i], since a word like F12 is digits to its end and leaves i equal
    // to the size.
    if (i == 1 || i >= word.size() || word[i] != '_') return false;
    const std::string_view rest = word.substr(i + 1);
    // Three characters may be SOF or EOF, but may equally be a short line number: F1_123 fails the
    // comparison and goes on to the digit test below.
    if (rest.size() == 3) {
        const std::string r{upper(rest[0]), upper(rest[1]), upper(rest[2])};
        if (r == "SOF" || r == "EOF") return true;
    }
    // all_of is true for an empty range, so without the first test a name such as F1_ would count
    // as a marker. One character that is not a digit is enough to reject, as in F1_8A.
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), digit);
}

}  // namespace

// Decides in order: the reserved lists and the marker pattern, three operator tokens, the keyword
// class, and finally the dispatcher and settings for words outside the table. Asking has a side
// effect: KeywordClass afterwards holds the class of this word, or -1, whatever the answer.
bool IsProtectedKeyword(std::string_view word) {
    // The keyword lookup respects case while the checks on the next lines do not. In lower case,
    // "print" therefore gives -1 here and is left to the later tests.
    int32_t token = LookupKeyword(word);
    // Has to run before the class is judged. LOW, for example, is a class 1 word and would be let
    // through further down, but it is also an operator of the assembler and is refused here.
    if (IsLibraryDefineName(word) || IsAssemblerReservedName(word) || IsLibraryIncludeEquate(word) ||
        IsLineMarkerName(word))
        return true;
    // MAX, MIN and REV are operator words although they sit among the functions.
    if (token == 115 || token == 116 || token == 240) return true;
    // Relies on KeywordClass still holding the result of the lookup above, so no other lookup may
    // be placed in between. PRINT (class 0) and STRING (class 3) stop here; SIN (class 1) goes on,
    // as does an unknown word with -1.
    if (KeywordClass == 0 || KeywordClass == 3 || KeywordClass == 6) return true;
    // A word of the table in another class (a function such as BUSIN, which is a statement as
    // well) is judged by its class alone.
    if (token >= 0) return false;
    // Only words outside the table get this far, since a token of 0 or more has already returned.
    // Both globals are saved because the search below leaves this function and its effect on them
    // must not reach the caller.
    const int32_t savedToken = KeywordToken, savedClass = KeywordClass;
    // The empty word is answered with false at once, which keeps it away from the dispatcher and
    // out of the cache.
    const bool statement = !word.empty() && IsStatementOrSettingWord(word);
    // Puts back the caller's token and the -1 left by the lookup, so the result looks the same
    // whether the answer came from the cache or from a fresh search.
    KeywordToken = savedToken;
    KeywordClass = savedClass;
    return statement;
}

// Walks the array and not the hash index, so the order is that of the table and each synonym is
// reported as its own row. The views passed to f point at literals and may be kept after the call.
// KeywordToken and KeywordClass are not touched by the walk itself; f must hold a callable, since
// calling an empty std::function throws.
void ForEachKeyword(const std::function<void(std::string_view, int32_t, int32_t)>& f) {
    for (const KeywordEntry& e : kKeywords) f(e.word, e.token, e.keywordClass);
}

}  // namespace compiler
