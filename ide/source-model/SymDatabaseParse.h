#pragma once
// Reader of one symbol database file (".qbd"): defaults (core, device, oscillator, override)
// and keyword blocks. It keeps nothing: everything is handed to the caller through the events
// the moment it is read, also when the file has errors further on.
#include "ide/source-model/CocoBase.h"
#include "ide/source-model/SymDatabaseItem.h"

#include <functional>
#include <memory>

namespace ide {

class TSymDatabaseParse : public CocoGrammar {
public:
    enum Token {
        kEOF = 0, kIdentifier, kString, kNumber, kDATABASE, kEND, kCORE, kEquals, kDC12, kDC14,
        kDC16, kDEVICE, kOSC, kOVERRIDE, kKEY, kLParen, kRParen, kENDKEY, kComma, kDEVICECORE,
        kLBracket, kRBracket, kDCALL, kHIGHLIGHTER, kHINT, kHELP, kArrow, kNoSym,
    };

    std::function<void(std::unique_ptr<TSymDatabaseItem>)> OnKeyItem;
    std::function<void(uint8_t core)> OnDefaultCore;
    std::function<void(const std::string& device)> OnDefaultDevice;
    std::function<void(const std::string& digits)> OnDefaultOsc;
    std::function<void(const std::string& word)> OnDefaultOverride;

    // Parses the text set with SetSourceText; true when no error was recorded.
    bool Execute();
    std::string ErrorText(int n) const override;

protected:
    CocoToken Scan() override;

private:
    void SymDatabaseParse();
    void DatabaseItem();
    void DefaultItem();
    void DefaultCore();
    void DefaultDevice();
    void DefaultOSC();
    void DefaultOverride();
    void KeyItem();
    void Item(TSymDatabaseItem& tmpl);
    void Core(TSymDatabaseItem& tmpl);
};

}  // namespace ide
