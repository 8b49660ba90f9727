#pragma once

#include <string_view>

namespace kavro {

// True when the Windows command interpreter reads `argument` as plain text wherever it stands, quoted or
// not: it holds none of the characters with which cmd.exe (and a batch file that passes the argument on)
// chains commands, redirects, escapes or expands variables, and no line breaks or other control characters.
bool cmd_reads_literally(std::string_view argument);

}  // namespace kavro
