/*
 * Checks that a path is absolute and names a regular file. A filesystem error reported through ec
 * makes the answer false.
 */
#include "products/program_file.hpp"

#include <system_error>

namespace kavro {

bool is_startable_program(const std::filesystem::path& path) {
  std::error_code ec;
  return path.is_absolute() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace kavro
