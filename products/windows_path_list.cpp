/*
 * Splits a path list in one pass, with each quote toggling grouping: a;"b;c"; gives "a", "b;c" and
 * an empty folder, and an empty list gives one empty folder.
 */
#include "products/windows_path_list.hpp"

namespace kavro {

std::vector<std::string> split_windows_path_list(std::string_view list) {
  std::vector<std::string> folders(1);
  bool quoted = false;
  for (char c : list) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      folders.emplace_back();
    } else {
      folders.back() += c;
    }
  }
  return folders;
}

}  // namespace kavro
