#pragma once
// Text for an HTML page or a rich-text hint: the characters HTML gives a meaning (& < > ") as
// entities, so names and texts from files, the user or the guide can never become markup. A double
// quote as &quot; also keeps the result safe inside a quoted attribute or a .qbd string.
#include <string>
#include <string_view>

namespace platform {

std::string HtmlEscape(std::string_view text);

}  // namespace platform
