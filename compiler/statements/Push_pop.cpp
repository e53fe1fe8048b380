// PUSH and POP with operands: values onto and off the software stack of DECLARE STACK_SIZE, in
// the order written. PUSH's list also serves GOSUB's arguments and RETURN's values, POP's item
// GOSUB's result variable. Without operands both are the PIC18 instructions of the same names.
//
// A whole array or a STRING travels by reference: PUSH stores its address, POP copies from that
// address (the source must still hold the data when POP runs), never more bytes than the
// destination holds.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Push_pop.h"
#include "compiler/statements/Statements.h"

namespace compiler {

uint8_t StackMessageGiven = 0;

namespace {

// What one RETURN leaves on the stack: its byte count, whether those bytes are a FLOAT, whether
// they are the address of a string or array, and how many values the list held.
struct StackValueShape {
    int Bytes = 0;
    bool IsFloat = false;
    bool Reference = false;
    int Items = 0;
    bool operator==(const StackValueShape&) const = default;
};

// The shape of the item PushItem has just pushed, and of the last list CompilePush compiled.
StackValueShape ItemShape;
StackValueShape ListShape;

void SetItemShape(int bytes, bool isFloat = false, bool reference = false) {
    ItemShape = StackValueShape{bytes, isFloat, reference, 1};
}

// A subroutine's result, as its RETURNs give it: which GOSUB target a RETURN belongs to is only
// known once the pass has seen every GOSUB, so each pass records labels, GOSUB targets and
// RETURN shapes in source order, and the next pass reads the results from that record.
struct SubroutineResult {
    StackValueShape Shape;
    bool Consistent = true;
};
struct ResultEvent {
    enum Kind { Label, GosubTarget, Return, Statement, FlowEnd } What;
    std::string Name;
    StackValueShape Shape;
};
std::vector<ResultEvent> PassEvents;
std::map<std::string, SubroutineResult> SubroutineResults;

// The length a PUSH item is forced to: its byte count, FLOAT apart from DWORD.
enum class Length { None, Byte, Word, Dword, Float };

constexpr const char* kStackTop = "POSTINC2";

void PushConstantByte(uint32_t value) { StoreConstantToByte(Dec(value & 0xFF), kStackTop); }
void PushZeros(int count) {
    for (int k = 0; k < count; ++k) EmitClrf(kStackTop);
}
void PushBytesOf(uint32_t value, int count) {
    for (int k = 0; k < count; ++k) PushConstantByte(value >> (8 * k));
}

// The four bytes of a float constant, lowest first like a FLOAT variable.
void PushFloatConstant(const std::string& text) {
    EncodeFloatConstant(text);
    for (int k = 3; k >= 0; --k) PushConstantByte(static_cast<uint32_t>(FloatConstantBytes[k]) & 0xFF);
}

// The bytes a pushed value of `natural` bytes takes under the forced length: the value's own
// bytes (cut to the length), then zeros up to it.
int ForcedBytes(Length length, int natural) {
    switch (length) {
        case Length::Byte: return 1;
        case Length::Word: return 2;
        case Length::Dword:
        case Length::Float: return 4;
        default: return natural;
    }
}

// A variable's bytes, cut or widened with zeros to the forced length.
void PushVariable(const std::string& name, int natural, Length length) {
    const int bytes = ForcedBytes(length, natural);
    const int own = std::min(bytes, natural);
    if (own == 1) EmitPushByte(name);
    else if (own == 2) EmitPushWord(name);
    else EmitPushDword(name);
    PushZeros(bytes - own);
    SetItemShape(bytes);
}

// An integer constant. `magnitude` is the value as written, `sign` the "-" or "~" before it:
// the constant is folded to its two's or one's complement in the width of its magnitude and
// extended with ones.
void PushIntegerConstant(uint32_t magnitude, char sign, Length length) {
    if (length == Length::Float) {
        PushFloatConstant((sign == '-' ? "-" : "") + Dec(sign == '~' ? ~magnitude : magnitude));
        SetItemShape(4, true);
        return;
    }
    const int width = magnitude < 256 ? 1 : magnitude < 65536 ? 2 : 4;
    uint32_t value = magnitude;
    if (sign == '-' || sign == '~') {
        const uint64_t modulus = width == 1 ? 256 : width == 2 ? 65536 : 4294967296ULL;
        value = static_cast<uint32_t>(modulus - magnitude - (sign == '~' ? 1 : 0));
    }
    const int bytes = ForcedBytes(length, width);
    const int own = std::min(bytes, width);
    PushBytesOf(value, own);
    const bool extendWithOnes = sign == '-' || sign == '~';
    for (int k = own; k < bytes; ++k) extendWithOnes ? EmitSetf(kStackTop) : EmitClrf(kStackTop);
    SetItemShape(bytes);
}

// The address of a STRING, array or temporary string: low byte, then high byte.
void PushAddressOf(const std::string& name, Length length) {
    const uint32_t address = AddressOf(name);
    if (length == Length::Float) {
        PushFloatConstant(Dec(address));
        SetItemShape(4, true);
        return;
    }
    PushBytesOf(address, length == Length::Byte ? 1 : 2);
    if (length == Length::Dword) PushZeros(2);
    SetItemShape(ForcedBytes(length, 2), false, length == Length::None);
}

// A value computed into W or a temporary of the target's type, then pushed.
void PushThroughTemporary(uint8_t type, const std::function<void(uint8_t, const std::string&)>& compile) {
    if (type == TypeCode::Wreg) {
        compile(type, "");
        EmitPushW();
        SetItemShape(1);
        return;
    }
    const std::string temp = PushTempVariable(type);
    compile(type, temp);
    if (type == TypeCode::Word) EmitPushWord(temp);
    else EmitPushDword(temp);
    PopTempVariable();
    SetItemShape(type == TypeCode::Word ? 2 : 4, type == TypeCode::Float);
}

uint8_t TargetOfExpression(Length length) {
    switch (length) {
        case Length::Byte: return TypeCode::Wreg;
        case Length::Word: return TypeCode::Word;
        case Length::Dword: return TypeCode::Dword;
        case Length::Float: return TypeCode::Float;
        default:
            return WorkingType(ExpressionScanFlags, TypeCode::Word);
    }
}

bool PushQuotedString() {
    ReadDottedWord();
    const std::string text = LineScanState.WordBuffer;
    const std::string temp = PushTempString(static_cast<uint16_t>(text.size() + 1));
    EmitLfsr("0", temp);
    for (char c : text) {
        EmitMovlw(Dec(static_cast<unsigned char>(c)));
        EmitMovwf("POSTINC0");
    }
    PushAddressOf(temp, Length::None);  // a string's address: a reference
    EmitClrf("POSTINC0");
    PopTempString();
    return true;
}

// A macro's name cannot stand as an operand here: reported, true.
bool IsMacroName(const std::string& word) {
    if (word.empty() || !FindMacro(0, word)) return false;
    ReportError(34, word);
    return true;
}

// A keyword (a built-in function's word), looked up without disturbing the statement's own.
bool IsKeywordWord(const std::string& word) {
    const int32_t savedToken = KeywordToken, savedClass = KeywordClass;
    const bool keyword = !word.empty() && LookupKeyword(word) >= 0;
    KeywordToken = savedToken;
    KeywordClass = savedClass;
    return keyword;
}

// One PUSH item. False when a message ended the statement.
bool PushItem() {
    ItemShape = StackValueShape{};
    PeekWord();
    std::string word = LineScanState.WordBuffer;
    Length length = Length::None;
    if (word == "BIT") {
        ReportError(1, "Cannot force a BIT length for PUSH");
        return false;
    }
    if (word == "STRING") {
        ReportError(1, "Cannot force a STRING length for PUSH");
        return false;
    }
    if (word == "BYTE" || word == "WORD" || word == "DWORD" || word == "FLOAT") {
        ReadWord();
        length = word == "BYTE" ? Length::Byte : word == "WORD" ? Length::Word
               : word == "DWORD" ? Length::Dword : Length::Float;
    }
    SkipBlanks();
    PeekWord();
    word = LineScanState.WordBuffer;
    ClassifyOperand(0, word);
    if (CurrentSymbol.Type == TypeCode::QuotedString) return PushQuotedString();
    if (IsMacroName(word)) return false;
    if (IsKeywordWord(word) && !CallFollowedByOperator()) {
        bool ok = true;
        // Without a width word, a function's value is pushed in the width its arguments need
        // (ABS of a DWORD is four bytes: a WORD cut 70000 to 4464).
        const int32_t at = LineScanState.Pos;
        if (length == Length::None) CountOperands();
        LineScanState.Pos = at;
        PushThroughTemporary(TargetOfExpression(length),
                             [&](uint8_t type, const std::string& target) {
                                 ok = CompileFunctionCall(word, type, target, 0);
                             });
        return ok;
    }

    const int32_t start = LineScanState.Pos;
    if (CountOperands() > 1) {
        LineScanState.Pos = start;
        PushThroughTemporary(TargetOfExpression(length), [](uint8_t type, const std::string& target) {
            CompileExpressionInto(type, target, 0);
        });
        return true;
    }
    ReadDottedWord();
    const std::string text = LineScanState.WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return false;
    }
    const char sign = text[0] == '-' || text[0] == '~' ? text[0] : ' ';
    // The sign is applied here: the name is classified without it.
    ClassifyOperand(1, sign == ' ' ? text : text.substr(1));
    const std::string name = CurrentSymbol.Value;
    const uint8_t type = CurrentSymbol.Type;
    const uint8_t bit = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
    const bool isConstant = type == TypeCode::IntConstant || type == TypeCode::FloatConstant;
    if (sign != ' ' && !isConstant && type != TypeCode::None) {
        // A negated or complemented variable is a computation, never the variable as it stands.
        LineScanState.Pos = start;
        PushThroughTemporary(TargetOfExpression(length), [](uint8_t t, const std::string& target) {
            CompileExpressionInto(t, target, 0);
        });
        return true;
    }
    switch (type) {
        case TypeCode::IntConstant:
            PushIntegerConstant(ParseNumber(name), sign, length);
            break;
        case TypeCode::FloatConstant: {
            const std::string signed_ = (sign == '-' ? "-" : "") + (name[0] == '-' ? name.substr(1) : name);
            if (length == Length::None || length == Length::Float) {
                PushFloatConstant(signed_);
                SetItemShape(4, true);
            } else {
                // The integer part, in as many bytes as the length asks for: a forced length is
                // the number of bytes the stack receives, as with every other operand.
                const uint32_t value = static_cast<uint32_t>(ReadWholeNumber(signed_));
                PushBytesOf(value, ForcedBytes(length, 4));
                SetItemShape(ForcedBytes(length, 4));
            }
            break;
        }
        case TypeCode::Byte:
            if (IsWregByAddress(name)) {
                EmitPushW();
                PushZeros(ForcedBytes(length, 1) - 1);
                SetItemShape(ForcedBytes(length, 1));
            } else {
                PushVariable(name, 1, length);
            }
            break;
        case TypeCode::Bit:
            EmitPushBit(name, bit);
            PushZeros(ForcedBytes(length, 1) - 1);
            SetItemShape(ForcedBytes(length, 1));
            break;
        case TypeCode::Word: PushVariable(name, 2, length); break;
        case TypeCode::Dword:
        case TypeCode::Float:
            PushVariable(name, 4, length);
            ItemShape.IsFloat = type == TypeCode::Float;
            break;
        case TypeCode::Label:
            SetItemShape(length == Length::Byte ? 1 : ForcedBytes(length, 2));
            if (length == Length::Byte) {
                EmitMovlw("low (" + name + ")");
                EmitPushW();
            } else {
                EmitPushLabelAddress(name);
                if (length == Length::Dword || length == Length::Float) {
                    EmitMovlw("upper (" + name + ")");
                    EmitPushW();
                    PushZeros(1);
                }
            }
            break;
        case TypeCode::ByteArray:
            if (SkipBlanks() != '[') {
                PushAddressOf(name, length);
                break;
            }
            // A width word widens the element with zeros or keeps it, as for a BYTE variable
            // (PUSH WORD AR[2] pushed one byte).
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            EmitPushW();
            PushZeros(ForcedBytes(length, 1) - 1);
            SetItemShape(ForcedBytes(length, 1));
            break;
        case TypeCode::WordArray: {
            if (SkipBlanks() != '[') {
                PushAddressOf(name, length);
                break;
            }
            const std::string temp = PushTempVariable(TypeCode::Word);
            LoadWordArrayElement(TypeCode::Word, temp, 0);
            PushVariable(temp, 2, length);
            PopTempVariable();
            break;
        }
        case TypeCode::String: PushAddressOf(name, Length::None); break;
        default: break;
    }
    return true;
}

// The list is over at the end of the statement or when no comma follows.
bool ListContinues() {
    const char c = SkipBlanks();
    if (LineScanState.Pos >= LineScanState.Length || IsStatementEnd(c)) return false;
    if (c != ',') {
        SkipListComma();  // reports the stray character
        return false;
    }
    return SkipListComma();
}

// `count` bytes from FSR0 to FSR1 (1 to 256 counted in W; more until FSR1 reaches the end).
void EmitBlockCopy(const std::string& destination, uint32_t count) {
    if (count == 0) return;
    if (count <= 256) {
        EmitMovlw(Dec(count & 255));
        EmitLine("\tMovff POSTINC0,POSTINC1");
        EmitLine("\tDecfsz WREG,F");
        EmitLine("\tBra $ - 6");
    } else {
        const std::string end = destination + " + " + Dec(count);
        EmitLine("\tMovff POSTINC0,POSTINC1");
        EmitLine("\tMovlw LOW (" + end + ")");
        EmitLine("\tCpfseq FSR1L");
        EmitLine("\tBra $ - 8");
        EmitLine("\tMovlw HIGH (" + end + ")");
        EmitLine("\tCpfseq FSR1H");
        EmitLine("\tBra $ - 14");
    }
    WValueUnknown = 1;
}

// The string whose address is on the stack into `name` (declared size `size` with its
// terminator): at most size - 1 characters, stopping after a zero, then the terminator.
void EmitPopString(const std::string& name, uint32_t size) {
    EmitPopWord("FSR0L");
    EmitLfsr("1", name);
    const uint32_t characters = size > 0 ? std::min<uint32_t>(size - 1, 256) : 0;
    if (characters > 0) {
        EmitMovlw(Dec(characters & 255));
        EmitLine("\tMovff POSTINC0,INDF1");
        EmitLine("\tTstfsz POSTINC1");   // a zero copied: the terminator is in place
        EmitLine("\tBra $ + 4");
        EmitLine("\tBra $ + 8");
        EmitLine("\tDecfsz WREG,F");
        EmitLine("\tBra $ - 12");
    }
    EmitLine("\tClrf INDF1");
    WValueUnknown = 1;
}

// Steps FSR2 down over `count` bytes whose values are not wanted.
void DropStackBytes(int count) {
    for (int k = 0; k < count; ++k) EmitMovf("POSTDEC2", true);
}

const char* const kByteSuffix[] = {"", "H", "HH", "HHH"};

// An integer of `given` bytes (the top of the stack) into `name`, an integer of `wanted` bytes:
// the value's high bytes lie on top, so a wider value loses them first and a narrower one is
// widened with zeros.
void PopIntegerResized(const std::string& name, int given, int wanted) {
    DropStackBytes(given - wanted);
    const int taken = std::min(given, wanted);
    if (taken == 1) EmitPopByte(name);
    else if (taken == 2) EmitPopWord(name);
    else EmitPopDword(name);
    for (int k = taken; k < wanted; ++k) StoreConstantToByte("0", name + kByteSuffix[k]);
}

// The subroutine's result as its RETURNs give it (its shape is known and one) into the GOSUB's
// result variable: the same bytes come off the stack as went on. False, with a message, when the
// variable cannot take that value.
bool PopKnownResult(const std::string& label, const SubroutineResult& result, const SymbolRecord& operand,
                    const std::string& written) {
    const StackValueShape& shape = result.Shape;
    const std::string& name = operand.Value;
    if (!result.Consistent) {
        ReportError(1, "The RETURN values of " + label + " differ in size: GOSUB cannot take its result");
        return false;
    }
    if (shape.Items != 1) {
        ReportError(1, "RETURN in " + label + " gives " + Dec(shape.Items) + " values: GOSUB takes one result");
        return false;
    }
    const bool wantsFloat = operand.Type == TypeCode::Float;
    const bool wantsString = operand.Type == TypeCode::String;
    if (wantsString != shape.Reference || (!wantsString && wantsFloat != shape.IsFloat)) {
        const std::string given = shape.Reference ? "the address of a string or array"
                                  : shape.IsFloat ? "a FLOAT"
                                                  : "an integer of " + Dec(shape.Bytes) + (shape.Bytes == 1 ? " byte" : " bytes");
        ReportError(1, "RETURN in " + label + " gives " + given + ", which " + written + " cannot take");
        return false;
    }
    switch (operand.Type) {
        case TypeCode::ByteArray:
        case TypeCode::WordArray: {
            const bool words = operand.Type == TypeCode::WordArray;
            UseSystemVariable("PP0");
            if (words) UseSystemVariable("PP0H");
            PopIntegerResized("PP0", shape.Bytes, words ? 2 : 1);
            CurrentSymbol = operand;
            words ? StoreWordArrayElement(TypeCode::Word, "PP0", 0) : StoreByteArrayElement(TypeCode::Byte, "PP0", 0);
            return true;
        }
        case TypeCode::Byte: PopIntegerResized(name, shape.Bytes, 1); return true;
        case TypeCode::Word: PopIntegerResized(name, shape.Bytes, 2); return true;
        case TypeCode::Dword: PopIntegerResized(name, shape.Bytes, 4); return true;
        case TypeCode::Float: EmitPopFloat(name); return true;
        case TypeCode::Bit:
            DropStackBytes(shape.Bytes - 1);
            EmitPopBit(name, static_cast<uint8_t>(operand.Size & 0xFF));
            return true;
        case TypeCode::String: EmitPopString(name, static_cast<uint32_t>(operand.Size)); return true;
        default: return true;
    }
}

}  // namespace

// Nothing but the end of the statement after the word: the PIC18 instruction. An item that does
// not start as a word does ("(B)", "(B) + 1") is still an item.
bool NoOperand() {
    const char c = SkipBlanks();
    return LineScanState.Pos >= LineScanState.Length || IsStatementEnd(c);
}

namespace {

// The names among `names` that the merged source writes more than once (the label's own
// definition is one): a GOTO, a BRANCH list, an address in a table or an assembler line may
// reach them. A mention in a comment or a text counts too, which only keeps the old answer.
std::set<std::string> NamesWrittenElsewhere(const std::set<std::string>& names) {
    std::map<std::string, int> seen;
    std::string word;
    for (const std::string& line : SourceLines.lines) {
        for (size_t i = 0; i <= line.size(); ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                continue;
            }
            if (!word.empty() && names.count(word)) ++seen[word];
            word.clear();
        }
    }
    std::set<std::string> written;
    for (const auto& [name, count] : seen)
        if (count > 1) written.insert(name);
    return written;
}

}  // namespace

void StartSubroutineResultPass() {
    std::set<std::string> targets;
    for (const ResultEvent& e : PassEvents)
        if (e.What == ResultEvent::GosubTarget) targets.insert(e.Name);
    // A label right after a statement that never goes on to the next (a RETURN, GOTO or END of
    // the main line) is reached only by a jump to it; when nothing names it, its code belongs
    // to no subroutine, and its RETURNs take no part in the result of the one above it (an
    // uncalled subroutine's RETURN of a WORD made a GOSUB of the DWORD subroutine before it fail).
    std::set<std::string> unnamed;
    bool flowEnded = false;
    for (const ResultEvent& e : PassEvents) {
        if (e.What == ResultEvent::Statement || e.What == ResultEvent::FlowEnd) flowEnded = e.What == ResultEvent::FlowEnd;
        if (e.What == ResultEvent::Label && flowEnded && !targets.count(e.Name)) unnamed.insert(e.Name);
    }
    const std::set<std::string> written = unnamed.empty() ? unnamed : NamesWrittenElsewhere(unnamed);
    SubroutineResults.clear();
    std::string current;
    flowEnded = false;
    for (const ResultEvent& e : PassEvents) {
        if (e.What == ResultEvent::Statement || e.What == ResultEvent::FlowEnd) flowEnded = e.What == ResultEvent::FlowEnd;
        if (e.What == ResultEvent::Label) {
            if (targets.count(e.Name)) current = e.Name;
            else if (flowEnded && !written.count(e.Name)) current.clear();
        }
        if (e.What != ResultEvent::Return || current.empty()) continue;
        auto [it, fresh] = SubroutineResults.try_emplace(current, SubroutineResult{e.Shape, true});
        if (!fresh && !(it->second.Shape == e.Shape)) it->second.Consistent = false;
    }
    PassEvents.clear();
}

void NoteLabelForResults(const std::string& name) {
    if (CompilePass >= 2) PassEvents.push_back({ResultEvent::Label, name, {}});
}

void NoteGosubTarget(const std::string& label) {
    NoteRegionEdge(label);
    if (CompilePass >= 2) PassEvents.push_back({ResultEvent::GosubTarget, label, {}});
}

void NoteStatementForResults(const std::string& word, bool mainLine) {
    if (CompilePass < 2) return;
    const bool ends = mainLine && (word == "RETURN" || word == "GOTO" || word == "LGOTO" || word == "END");
    PassEvents.push_back({ends ? ResultEvent::FlowEnd : ResultEvent::Statement, "", {}});
}

void NoteReturnValues() {
    if (CompilePass >= 2 && ListShape.Items > 0) PassEvents.push_back({ResultEvent::Return, "", ListShape});
}

void WarnOfUntakenResult(const std::string& label) {
    if (SubroutineResults.count(label) == 0) return;
    ReportWarning(1, "RETURN in " + label + " gives a value that this GOSUB leaves on the software stack: take it "
                     "into a variable (GOSUB " + label + " [arguments], result)");
}

bool SoftwareStackAvailable() {
    // Pass 2 skips DECLARE STACK_SIZE, yet its record of what each RETURN pushes is what pass 3
    // checks every GOSUB result against (and warns of a result left on the stack by): the lists
    // are read there as in the passes after it, reporting and emitting nothing.
    if (StackDeclared == 1 || StackMessageGiven == 1 || CompilePass == 2) return true;
    ReportError(1, "No STACK size has been declared. Use DECLARE STACK_SIZE = n");
    StackMessageGiven = 1;
    return false;
}

char CompilePush(uint8_t fromCaller) {
    if (!fromCaller && NoOperand()) {
        EmitLine("\tPush");
        return ' ';
    }
    if (!SoftwareStackAvailable()) return ']';
    LineScanState.ItemCount = 0;
    ListShape = StackValueShape{};
    char last = ' ';
    for (;;) {
        if (!PushItem()) return ']';
        const bool first = ListShape.Items == 0;
        ListShape.Bytes += ItemShape.Bytes;
        ListShape.IsFloat = first && ItemShape.IsFloat;
        ListShape.Reference = first && ItemShape.Reference;
        ++ListShape.Items;
        last = SkipBlanks();
        if (last == ']' && LineScanState.Pos < LineScanState.Length) {
            ++LineScanState.Pos;
            break;
        }
        if (!ListContinues()) break;
    }
    if (!fromCaller) CheckStatementEnd();
    return last;
}

bool PopIntoOperand(bool gosubResult, const std::string& subroutine) {
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!gosubResult) {
        if (IsMacroName(peeked)) return false;
        if (IsKeywordWord(peeked)) {
            ReportErrorCode(68);
            return false;
        }
    }
    if (CountOperands() > 1) {
        ReportErrorCode(gosubResult ? 12 : 2);
        return false;
    }
    ReadDottedWord();
    const std::string text = LineScanState.WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, text);
    const SymbolRecord operand = CurrentSymbol;
    const std::string& name = operand.Value;
    const uint8_t bit = static_cast<uint8_t>(operand.Size & 0xFF);
    const auto known = gosubResult ? SubroutineResults.find(subroutine) : SubroutineResults.end();
    const bool wholeArray = (operand.Type == TypeCode::ByteArray || operand.Type == TypeCode::WordArray) &&
                            SkipBlanks() != '[';
    if (known != SubroutineResults.end() && !wholeArray && operand.Type != TypeCode::QuotedString &&
        operand.Type != TypeCode::IntConstant && operand.Type != TypeCode::FloatConstant &&
        operand.Type != TypeCode::Label)
        return PopKnownResult(subroutine, known->second, operand, text);
    switch (operand.Type) {
        case TypeCode::QuotedString:
            if (gosubResult) {
                ReportErrorCode(2);
            } else {
                ReportErrorCode(47);
            }
            return false;
        case TypeCode::IntConstant:
            if (gosubResult) {
                ReportErrorCode(2);
                return false;
            }
            // Taken as a RAM address, a constant popped two bytes over whatever lies there
            // ("POP 5" over a variable AT 5, "POP -5" and "POP 70000" at an address cut to 12
            // bits): a value goes into a variable only.
            ReportError(1, "POP takes a value into a variable, not into the constant '" + text + "'");
            return false;
        case TypeCode::FloatConstant:
        case TypeCode::Label:
            ReportErrorCode(2);
            return false;
        case TypeCode::ByteArray:
        case TypeCode::WordArray: {
            const bool words = operand.Type == TypeCode::WordArray;
            if (SkipBlanks() == '[') {
                UseSystemVariable("PP0");
                if (words) UseSystemVariable("PP0H");
                words ? EmitPopWord("PP0") : EmitPopByte("PP0");
                CurrentSymbol = operand;
                words ? StoreWordArrayElement(TypeCode::Word, "PP0", 0)
                      : StoreByteArrayElement(TypeCode::Byte, "PP0", 0);
                break;
            }
            if (gosubResult) break;  // a whole array takes no result
            // The source's address, then its bytes: as many as this array holds.
            EmitPopWord("FSR0L");
            EmitLfsr("1", name);
            EmitBlockCopy(name, static_cast<uint32_t>(operand.Size) * (words ? 2u : 1u));
            break;
        }
        case TypeCode::Byte:
            if (!gosubResult && IsWregByAddress(name))
                EmitPopW();
            else
                EmitPopByte(name);
            break;
        case TypeCode::Word: EmitPopWord(name); break;
        case TypeCode::Dword: EmitPopDword(name); break;
        case TypeCode::Float: EmitPopFloat(name); break;
        case TypeCode::Bit: EmitPopBit(name, bit); break;
        case TypeCode::String: EmitPopString(name, static_cast<uint32_t>(operand.Size)); break;
        default: break;
    }
    return true;
}

void CompilePop() {
    if (NoOperand()) {
        EmitLine("\tPop");
        return;
    }
    if (!SoftwareStackAvailable()) return;
    LineScanState.ItemCount = 0;
    for (;;) {
        if (!PopIntoOperand(false, "")) return;
        if (!ListContinues()) break;
    }
    CheckStatementEnd();
}

}  // namespace compiler
