#pragma once
// A command-line template (a programmer's or plug-in's parameters) as an argument vector: blanks
// separate, double quotes group and are removed. Macros are replaced afterwards inside each
// argument, so a value with blanks or quotes can never split or join arguments.
#include <string>
#include <vector>

namespace platform {

std::vector<std::string> SplitCommandTemplate(const std::string& text);

}  // namespace platform
