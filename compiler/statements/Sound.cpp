// Sound on a pin: FREQOUT (one or two frequencies for a time), DTMFOUT (telephone tones), SOUND
// (notes, silence and noise) and SOUND2 (two notes on two pins). Each loads its pin into GEN/GENH
// (the second pin of SOUND2 into GEN2/GEN2H), its numbers into fixed work registers, and calls its
// routine once per statement or once per list item. INKEY, the keypad scan, is here as well.
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/library/Library_18_sound.h"
#include "compiler/statements/Bracket_list.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

void Require(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

// The "\" between the parts of a SOUND2 item.
bool ExpectBackslash() {
    if (SkipBlanks() == '\\' && S().Pos < S().Length) {
        ++S().Pos;
        SkipBlanks();
        return true;
    }
    ReportError(1, "Seperator '\\' missing");
    return false;
}

}  // namespace

// FREQOUT pin, milliseconds, frequency [, second frequency]
void CompileFreqout() {
    EmitSourceLineMarker();
    UseSystemVariables({"GEN", "GENH", "GEN2", "GEN2H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3",
                        "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP6", "PP6H", "PP7", "PP7H"});
    Require(sound::Freqout);
    if (!CompilePinOperand(false)) return;
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Word, "GEN2", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Word, "PP2", 0))
        return;
    if (SkipBlanks() == ',' && S().Pos < S().Length) {
        ++S().Pos;
        if (!LoadCommandArgument(TypeCode::Word, "PP7", 0)) return;
        EmitLibraryCall("fr@outc");
    } else {
        Require(sound::FreqoutOne);
        EmitLibraryCall("fr@out1");
    }
    CheckStatementEnd();
}

// DTMFOUT pin, [on-time,] [off-time,] [tone, ...]
void CompileDtmfout() {
    UseSystemVariables({"GEN", "GENH", "GEN2", "GEN2H", "GEN4", "GEN4H", "PP0", "PP0H", "PP1", "PP1H", "PP2",
                        "PP2H", "PP3", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP6", "PP6H", "PP7", "PP7H"});
    Require(sound::Dtmfout);
    EmitSourceLineMarker();
    if (!CompilePinOperand(false) || !ExpectComma()) return;
    if (SkipBlanks() == '[') {
        ++S().Pos;
        StoreConstantToWord("200", "GEN2");
        StoreConstantToWord("50", "GEN4");
    } else {
        if (!LoadCommandArgument(TypeCode::Word, "GEN2", 0) || !ExpectComma()) return;
        if (SkipBlanks() == '[') {
            ++S().Pos;
            StoreConstantToWord("50", "GEN4");
        } else if (!LoadCommandArgument(TypeCode::Word, "GEN4", 0) || !ExpectComma() || !ExpectOpenSquare()) {
            return;
        }
    }
    SkipBlanks();
    CompileBracketList([] {
        if (!LoadCommandArgument(TypeCode::Wreg, "WREG", 0)) return false;
        EmitLibraryCall("dtmf@o");
        return true;
    });
}

// SOUND pin, [note, duration, ...]
void CompileSound() {
    EmitSourceLineMarker();
    UseSystemVariables({"GENL", "GEN", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "KVP#RND", "KVP#RNDH"});
    if (XtalMHz > 7) UseSystemVariables({"PP3", "PP3H"});
    Require(sound::Noise);
    Require(sound::Random);
    if (!CompilePinOperand(false) || !ExpectComma() || !ExpectOpenSquare()) return;
    SkipBlanks();
    CompileBracketList([] {
        if (!LoadCommandArgument(TypeCode::Byte, "PP1", 0) || !ExpectComma() ||
            !LoadCommandArgument(TypeCode::Wreg, "WREG", 0))
            return false;
        EmitLibraryCall("noise");
        return true;
    });
}

// SOUND2 pin, pin, [note \ note \ duration, ...]
void CompileSound2() {
    UseSystemVariables({"GPR", "GEN", "GENH", "GEN2", "GEN2H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3",
                        "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP6", "PP6H", "PP7", "PP7H"});
    Require(sound::Sound2);
    EmitSourceLineMarker();
    if (!CompilePinOperand(false) || !ExpectComma() || !CompilePinOperand(true) || !ExpectComma() ||
        !ExpectOpenSquare())
        return;
    SkipBlanks();
    CompileBracketList([] {
        if (!LoadCommandArgument(TypeCode::Word, "PP1", 0) || !ExpectBackslash() ||
            !LoadCommandArgument(TypeCode::Word, "PP2", 0) || !ExpectBackslash() ||
            !LoadCommandArgument(TypeCode::Word, "PP0", 0))
            return false;
        EmitLibraryCall("snd@2");
        return true;
    });
}

// INKEY: the key pressed on the keypad (row x 4 + column), 16 when none.
void CompileInkeyFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t type = CurrentSymbol.Type;
    EmitSourceLineMarker();
    UseSystemVariable("PP7");
    Require(sound::Inkey);
    EmitLibraryCall("inkey");
    switch (typeCode) {
        case TypeCode::Byte: StoreWToByte(targetName); break;
        case TypeCode::Word:
        case TypeCode::WordArray: StoreWToWord(targetName); break;
        case TypeCode::Dword: StoreWToDword(targetName); break;
        case TypeCode::Bit: StoreWToBit(targetName, bitNumber); break;
        case TypeCode::Float: StoreWToFloat(targetName); break;
        default: break;  // the key stays in W
    }
    CurrentSymbol.Type = type;
    SkipBlanks();
}

}  // namespace compiler
