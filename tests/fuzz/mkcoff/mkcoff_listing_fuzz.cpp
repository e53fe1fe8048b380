// afl++ harness for mkCoff's readers: one input on stdin, read as a listing and, when it is taken,
// given an assembler image with bytes the listing does not show and a configuration, then written
// out as a debug source; the same input is also edited as a COFF file's line records. Not part of
// the ctest run; see README.md beside it.
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "platform/tools/MkCoff.h"

int main() {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    tools::CoffListing listing;
    std::string error;
    if (tools::ReadCoffListing(text, "/tmp/a.lst", listing, error)) {
        std::map<uint32_t, uint8_t> image;
        for (const auto& [address, byte] : listing.bytes) {
            image[address] = byte.value;
            image[address + 3] = byte.value;  // a byte under NOLIST, or one beyond
        }
        image[0x300001] = 0x08;
        image[0x300002] = 0x1F;
        image[0x300005] = 0x81;
        tools::AddUnlistedBytes(image, listing);
        for (auto it = image.lower_bound(0x300000); it != image.end(); ++it) listing.configBytes.insert(*it);
        if (tools::WriteDebugSource(listing).empty()) return 1;
    }
    std::string coff = text;
    tools::KeepLineRecords(coff, [](uint32_t address) { return address % 3 != 0; }, error);
    return coff.size() == text.size() ? 0 : 1;
}
