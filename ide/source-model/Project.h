#pragma once
// The preamble written beside the source before every compile (".kvr"): a header comment and,
// when the database's override switch is on, the DEVICE and XTAL statements the source itself
// does not make, so a program without them still compiles for the current device and oscillator.
#include "ide/source-model/SymDatabase.h"

#include <string>

namespace ide {

class TCompilerProject {
public:
    explicit TCompilerProject(const TSymDatabase& db) : db_(db) {}

    std::string SourceFile;

    // The preamble's path for SourceFile: the same name with the extension ".kvr".
    fs::path PreamblePath() const;
    // The preamble's bytes as things stand (CR LF line ends).
    std::string Text() const;
    // Writes the preamble. A missing source writes nothing and succeeds; a preamble that cannot be
    // written gives false with the message for the user in *error ("Cannot create file ..."), and
    // any older preamble stays as it was.
    bool Save(std::string* error = nullptr) const { return SaveText(Text(), error); }
    // As Save, with `text` in place of Text() (the debugger's build adds a line of its own).
    bool SaveText(const std::string& text, std::string* error = nullptr) const;

private:
    const TSymDatabase& db_;
};

}  // namespace ide
