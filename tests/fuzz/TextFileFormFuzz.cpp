// Fuzz harness for the editors' reader and writer of text files (both IDEs): the input is a
// file's bytes. A crash or sanitizer report is a fault, and so is an editor text that is not
// UTF-8, a file whose bytes do not come back (any mix of line ends, a byte-order mark, NUL bytes),
// or a second read and write that change what the first one wrote. The compiler's reading of the
// same bytes (`SourceBytes`) keeps a file that is not UTF-8 as it is (unless a byte-order mark
// says UTF-8: then it names a byte of the file) and never grows one that is. A result-file line
// made UTF-8 keeps what is UTF-8 already.
#include "platform/TextFileForm.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [](std::string_view data) {
        platform::TextFileForm form;
        const std::string text = platform::DecodeTextFile(data, &form);
        if (!platform::IsUtf8(text) || text.find('\r') != std::string::npos) std::abort();
        platform::TextFileForm written = form;
        const std::string bytes = platform::EncodeTextFile(text, written);
        if (!(written == form)) std::abort();  // what was read can always be written the same way
        if (bytes != data) std::abort();
        platform::TextFileForm again;
        if (platform::DecodeTextFile(bytes, &again) != text || !(again == form)) std::abort();
        // An edit the code page cannot hold: the text is kept, in UTF-8.
        platform::TextFileForm edited = form;
        const std::string more = text + "\xe2\x86\x92\n";
        const std::string out = platform::EncodeTextFile(more, edited);
        if (edited.encoding != platform::TextFileForm::Encoding::Utf8 || !platform::IsUtf8(out)) std::abort();
        platform::TextFileForm last;
        if (platform::DecodeTextFile(out, &last) != more) std::abort();
        // The first line taken out: every other line keeps its own end. (When the second line
        // reads the same, which of the two went is not known, and either answer is right.)
        const size_t lf = text.find('\n');
        const size_t lf2 = lf == std::string::npos ? lf : text.find('\n', lf + 1);
        if (lf != std::string::npos &&
            std::string_view(text).substr(0, lf) != std::string_view(text).substr(lf + 1, lf2 == std::string::npos ? lf2 : lf2 - lf - 1)) {
            platform::TextFileForm cut = form;
            const std::string shorter = text.substr(lf + 1);
            const std::string cutBytes = platform::EncodeTextFile(shorter, cut);
            if (!data.ends_with(cutBytes.substr(form.byteOrderMark ? 3 : 0)))
                std::abort();
        }
        // The first line changed: it keeps its own end, as every other line does.
        platform::TextFileForm changed = form;
        const size_t mark = form.byteOrderMark ? 3 : 0;
        if (platform::EncodeTextFile("X" + text, changed) !=
            std::string(data.substr(0, mark)) + "X" + std::string(data.substr(mark)))
            std::abort();
        // A result line: UTF-8 throughout unless it names a file (whose bytes stay), never shorter.
        const std::string message = platform::MessageToUtf8(data);
        if (message.size() < data.size()) std::abort();
        if (data.find("In file [") == std::string_view::npos && !platform::IsUtf8(message)) std::abort();
        if (platform::IsUtf8(data) && message != data) std::abort();
        std::string source;
        size_t at = 0;
        char32_t bad = 0;
        if (platform::SourceBytes(data, source, &at, &bad)) {
            if (!platform::IsUtf8(data) && (source != data || data.starts_with("\xef\xbb\xbf"))) std::abort();
            if (source.size() > data.size()) std::abort();
        } else if (at >= data.size() || platform::LineOfOffset(data, at) > data.size()) {
            std::abort();
        }
    });
}
