// afl++ harness for mkCoff's listing reader: one listing on stdin, read, and when it is taken,
// written out as a debug source. Not part of the ctest run; see README.md beside it.
#include <iostream>
#include <iterator>
#include <string>

#include "platform/tools/MkCoff.h"

int main() {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    tools::CoffListing listing;
    std::string error;
    if (tools::ReadCoffListing(text, "/tmp/a.lst", listing, error)) {
        std::string source = tools::WriteDebugSource(listing);
        return source.empty() ? 1 : 0;
    }
    return 0;
}
