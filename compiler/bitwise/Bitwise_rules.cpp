// The operand loads and result stores that the bitwise, shift and function bodies share.
#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler::bitwise {

// Names byte n by appending one H per step up from the low byte, so "PP2" and 3 give "PP2HHH" and
// 0 gives the plain name. The table is indexed without a check, so n must be 0 to 3.
std::string ByteName(const std::string& name, int n) {
    static const char* const suffix[] = {"", "H", "HH", "HHH"};
    return name + suffix[n];
}

int ResultWidth(char result) { return result == 'W' ? 2 : result == 'D' ? 4 : 1; }

// The loads are templates over the letter, so a letter known only at run time has to select its
// instantiation here. A letter outside B, C, T and W is loaded as a dword.
void LoadWordOf(char letter, const GeneratorSlot& s, const std::string& reg) {
    switch (letter) {
        case 'B': muldiv::LoadWord<'B'>(s, reg); break;
        case 'C': muldiv::LoadWord<'C'>(s, reg); break;
        case 'T': muldiv::LoadWord<'T'>(s, reg); break;
        case 'W': muldiv::LoadWord<'W'>(s, reg); break;
        default: muldiv::LoadWord<'D'>(s, reg); break;
    }
}

void LoadDwordOf(char letter, const GeneratorSlot& s, const std::string& reg) {
    switch (letter) {
        case 'B': muldiv::LoadDword<'B'>(s, reg); break;
        case 'C': muldiv::LoadDword<'C'>(s, reg); break;
        case 'T': muldiv::LoadDword<'T'>(s, reg); break;
        case 'W': muldiv::LoadDword<'W'>(s, reg); break;
        default: muldiv::LoadDword<'D'>(s, reg); break;
    }
}

void LoadLowByteToWreg(char letter, const GeneratorSlot& s) {
    switch (letter) {
        // The constant is cut to its low byte while compiling: 300 is loaded as 44.
        case 'C': StoreConstantToWreg(Dec(ConstantValue(s.name) & 0xFF)); break;
        case 'T': MoveBitToWreg(s.name, s.bit); break;
        case 'W': MoveWordToWreg(s.name); break;
        case 'D': MoveDwordToWreg(s.name); break;
        default: MoveByteToWreg(s.name); break;
    }
}

void StoreWordResult(const GeneratorOperation& op) {
    if (op.result == 'D')
        MoveWordToDword("PP0", op.r.name);
    else
        muldiv::StoreWAccumResult(op, "PP0");
}

}  // namespace compiler::bitwise
