// Fuzz harness for the editors' reader and writer of text files (both IDEs): the input is a
// file's bytes. A crash or sanitizer report is a fault, and so is an editor text that is not
// UTF-8, a file whose bytes do not come back when it has one kind of line end, or a second read
// and write that change what the first one wrote.
#include "platform/TextFileForm.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>
#include <string>

namespace {

// True when every line end of `bytes` is the first one's kind.
bool OneKindOfLineEnd(std::string_view bytes) {
    std::string first;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        const std::string end = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "\r\n" : std::string(1, bytes[i]);
        if (first.empty()) first = end;
        else if (end != first) return false;
        i += end.size() - 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [](std::string_view data) {
        platform::TextFileForm form;
        const std::string text = platform::DecodeTextFile(data, &form);
        if (!platform::IsUtf8(text) || text.find('\r') != std::string::npos) std::abort();
        platform::TextFileForm written = form;
        const std::string bytes = platform::EncodeTextFile(text, written);
        if (!(written == form)) std::abort();  // what was read can always be written the same way
        if (OneKindOfLineEnd(data) && bytes != data) std::abort();
        platform::TextFileForm again;
        if (platform::DecodeTextFile(bytes, &again) != text || !(again == form)) std::abort();
        // An edit the code page cannot hold: the text is kept, in UTF-8.
        platform::TextFileForm edited = form;
        const std::string more = text + "\xe2\x86\x92\n";
        const std::string out = platform::EncodeTextFile(more, edited);
        if (edited.encoding != platform::TextFileForm::Encoding::Utf8 || !platform::IsUtf8(out)) std::abort();
        platform::TextFileForm last;
        if (platform::DecodeTextFile(out, &last) != more) std::abort();
    });
}
