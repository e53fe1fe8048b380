#pragma once
// The code explorer's reader of BASIC source: it recognises the declarations the explorer shows
// (includes, DECLARE settings, device, oscillator, constants, symbols, variables, aliases,
// labels, data labels, macros), skips every other statement line by line and reports each
// declaration through a callback with its name and line. Bad input only keeps callbacks from
// firing; the parse always runs to the end of the text.
#include "ide/source-model/CocoBase.h"

#include <functional>

namespace ide {

class TRavenel : public CocoGrammar {
public:
    enum Token {
        kEOF = 0, kEOL, kIdentifier, kNumber, kString, kHex, kBin, kColon, kINCLUDE, kComma,
        kHashINCLUDE, kDECLARE, kEquals, kSYMBOL, kDIM, kLBracket, kRBracket, kAS, kSHARED,
        kSYSTEM, kSTRING, kStar, kLParen, kRParen, kDot, kMACRO, kEDATA, kCDATA, kLDATA, kDEVICE,
        kXTAL, kPlus, kMinus, kSlash, kDoubleSlash, kShl, kShr, kAmp, kBar, kCaret, kNoSym,
    };

    std::function<void(const std::string& fileName, int line)> OnInclude;
    std::function<void(const std::string& name, int line)> OnDeclare;
    std::function<void(const std::string& name, int line)> OnAssign;
    std::function<void(const std::string& name, int line)> OnConstant;
    std::function<void(const std::string& name, const std::string& value, int line)> OnSymbol;
    std::function<void(const std::string& name, const std::string& typeName, bool shared, int line)> OnVariable;
    std::function<void(const std::string& name, const std::string& target, const std::string& member, int line)> OnAlias;
    std::function<void(const std::string& name, int line)> OnLabel;
    std::function<void(const std::string& keyword, int line)> OnLabelData;
    std::function<void(const std::string& name, int line)> OnDataLabel;
    std::function<void(const std::string& name, int line)> OnMacro;
    std::function<void(const std::string& deviceName)> OnDevice;
    std::function<void(const std::string& value, int line)> OnXtal;

    // Parses the text set with SetSourceText. A parser object parses one text.
    void Execute();
    std::string ErrorText(int n) const override;

protected:
    CocoToken Scan() override;

private:
    bool IsItemStarter(int k) const;
    bool IsMathOp(int k) const;
    void Ravenel();
    void DeclarationBlock();
    void DeclarationItem();
    void Composite();
    void LabelData();
    void Include();
    void IncludeFile();
    void Declare();
    void DeclareItem();
    void Symbol();
    void SymbolItem();
    void Dim();
    void DimItem();
    void ArrayBound();
    void DIMAs();
    void StringType();
    void Value();
    void Expression2();
    void MathTail();
    void ExpDeref();
    void Expression();
    void MathExp2();
    void MathOp();
    void Number();
    void Device();
    void DeviceID();
    void Xtal();
    void ItemReport(bool isDim);

    std::string Name, TypeName, Member, NumberText;
    int Line = 0;
    size_t NamePos = 0;
    bool IsVariable = false, IsConstant = false, IsAlias = false, IsShared = false;
    bool LabelPending = false;
};

}  // namespace ide
