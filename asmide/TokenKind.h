#pragma once
// Token kinds shared by the highlighter, the symbol database and the keyword items.

namespace asmide {

enum class TokenKind {
    Asm, Comment, Identifier, Key, KeyPre, Null, Number, NumberHex, NumberBin, Space, String,
    Symbol, Unknown, KeyASM, SFR, SFRBitname, User, Device, Declare, MacroParam, Important,
    InternalVar,
};
constexpr int kTokenKindCount = static_cast<int>(TokenKind::InternalVar) + 1;

}  // namespace asmide
