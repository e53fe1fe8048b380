// The three readers of outside text must survive any input: random bytes, and mutations of
// valid texts. Run under the sanitizer build to catch what does not crash outright.
#include "ide/source-model/DeviceINF.h"
#include "ide/source-model/Ravenel.h"
#include "ide/source-model/SymDatabaseParse.h"

#include <gtest/gtest.h>

#include <random>

using namespace ide;

namespace {

// Applies one to eight random edits to its own copy of the text, so the seed stays whole. Erasing
// can empty the text, and the loop then stops, because `rng() % text.size()` would divide by zero.
std::string Mutate(std::mt19937& rng, std::string text) {
    const char alphabet[] = "\"\r\n\x1a\0 .,:;'()*[]=-><$%#_0X9aE";
    int n = 1 + rng() % 8;
    for (int i = 0; i < n && !text.empty(); ++i) {
        size_t at = rng() % text.size();
        // The `- 1` drops the literal's closing NUL, while the `\0` written inside it can still be
        // picked. An erase that reaches past the end is cut off there by std::string.
        switch (rng() % 3) {
            case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1 + rng() % 4); break;
            default: text.insert(at, 1, static_cast<char>(rng() % 256));
        }
    }
    return text;
}

}  // namespace

// The fixed seed gives the same 3000 inputs on each run, so a failing one comes back.
TEST(RandomInput, ParsersNeverFailOnAnyText) {
    std::mt19937 rng(12345);
    const std::string seeds[] = {
        "DATABASE CORE = DC16 KEY (\"A\",\"B\") HIGHLIGHTER = keyword HELP = \"f\" -> \"t\" "
        "DEVICECORE = [DC12, DCALL] ENDKEY END DATABASE",
        "DIM A AS WORD : SYMBOL B = PORTB.0\r\nTable: CDATA 1\r\nINCLUDE \"x\"\r\n(* c *) DEVICE 18F25K20\r\n"
        "DIM T AS STRING * 4\r\nDECLARE X = (1 + 2) << 3\r\n",
        "** HARDWARE REGISTERS **\r\nA = 0x0F80\r\n** BITNAMES **\r\nB = A.1, [PROTECT], \"h\"\r\n"
        "C = \"d\", [1..3], \"h\"\r\nCORE = 16\r\n",
    };
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Every third input is pure noise of 0 to 299 bytes, so empty text is possible too; the
        // others are mutated seeds.
        if (i % 3 == 0) {
            text.resize(rng() % 300);
            for (auto& c : text) c = static_cast<char>(rng() % 256);
        } else {
            text = Mutate(rng, seeds[rng() % 3]);
        }
        TSymDatabaseParse d;
        d.OnKeyItem = [](std::unique_ptr<TSymDatabaseItem>) {};
        d.SetSourceText(text);
        d.Execute();
        TRavenel r;
        int callbacks = 0;
        r.OnVariable = [&](const std::string&, const std::string&, bool, int) { ++callbacks; };
        r.SetSourceText(text);
        r.Execute();
        TDeviceINF v;
        v.OnBitname = [&](TDeviceINF&) { ++callbacks; };
        v.SetSourceText(text);
        v.Execute();
        // Each error number the database parser records must have a text.
        for (const auto& e : d.Errors()) EXPECT_FALSE(d.ErrorText(e.number).empty());
    }
}
