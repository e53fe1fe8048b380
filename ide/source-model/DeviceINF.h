#pragma once
// Reader of the device description: which names are special function registers, which are bits
// of which register (with hint and protection mark), what a register or a group of its bits
// means, and the core and bank count. Five notifications; the handler reads the public fields.
#include "ide/source-model/CocoBase.h"

#include <functional>

namespace ide {

class TDeviceINF : public CocoGrammar {
public:
    enum Token {
        kEOF = 0, kEOL, kIdentifier, kInteger, kString, k0X, kEquals, kDot, kComma, kLBracket,
        kRBracket, kDotDot, kPROTECT, kStarStar, kHARDWARE, kREGISTERS, kBITNAMES, kCORE, kBANKS,
        kNoSym,
    };

    std::string Name, BitRegister, NumberText, Hint, Description, RangeLow, RangeHigh;
    bool IsBit = false, Protected = false, InRegisters = false, InBitnames = false;

    std::function<void(TDeviceINF&)> OnRegister;
    std::function<void(TDeviceINF&)> OnBitname;
    std::function<void(TDeviceINF&)> OnRegisterInfo;
    std::function<void(TDeviceINF&)> OnCore;
    std::function<void(TDeviceINF&)> OnBanks;

    void Execute();
    std::string ErrorText(int n) const override;

protected:
    CocoToken Scan() override;

private:
    bool IsItemStarter(int k) const {
        return k == kIdentifier || k == kStarStar || k == kCORE || k == kBANKS;
    }
    void Fire(const std::function<void(TDeviceINF&)>& f) {
        if (f) f(*this);
    }
    void DeviceINF();
    void DeviceItem();
    void ToggleRegister();
    void Entry();
    void RightHandSide();
    void RegisterInfo();
    void QualifierOrHint();
    void RangeQualifier();
    void ProtectOrHint();
    void ProtectMark();
    void HintText();
    void Number();
    void CoreOrBanks(int keyword);
};

}  // namespace ide
