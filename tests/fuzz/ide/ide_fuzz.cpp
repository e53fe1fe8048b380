// afl++ harness for the IDE's readers of outside text: the keyword database files, BASIC source,
// device files and the settings store. The first input byte picks the reader. Not run by ctest;
// see run.sh.
#include "ide/source-model/DeviceINF.h"
#include "ide/source-model/Ravenel.h"
#include "ide/source-model/SymDatabaseParse.h"
#include "platform/Registry.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

int main() {
    std::string data;
    char buf[65536];
    ssize_t n;
    while ((n = read(0, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    if (data.empty()) return 0;
    char which = data[0];
    std::string text = data.substr(1);
    switch (which % 4) {
        case 0: {
            ide::TSymDatabaseParse p;
            p.OnKeyItem = [](std::unique_ptr<ide::TSymDatabaseItem>) {};
            p.SetSourceText(text);
            p.Execute();
            for (const auto& e : p.Errors()) (void)p.ErrorText(e.number);
            break;
        }
        case 1: {
            ide::TRavenel p;
            p.OnVariable = [](const std::string&, const std::string&, bool, int) {};
            p.SetSourceText(text);
            p.Execute();
            break;
        }
        case 2: {
            ide::TDeviceINF p;
            p.OnBitname = [](ide::TDeviceINF&) {};
            p.SetSourceText(text);
            p.Execute();
            break;
        }
        default: {
            // What a store writes must read back to the same store.
            platform::Registry first("Fuzz", "/nonexistent/fuzz.ini");
            first.Parse(text);
            const std::string written = first.Serialize();
            platform::Registry second("Fuzz", "/nonexistent/fuzz.ini");
            second.Parse(written);
            if (second.Serialize() != written) abort();
        }
    }
    return 0;
}
