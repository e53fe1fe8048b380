#pragma once
// The DECLARE handlers of the display settings (LCD_TYPE, LCD_INTERFACE, LCD_LINES, the LCD pins,
// timing, resolution, fonts and the Toshiba layout).
#include <string>

namespace compiler {

// Compiles the setting when `keyword` is one of them; false (nothing read) otherwise.
bool CompileLcdDeclare(const std::string& keyword);

}  // namespace compiler
