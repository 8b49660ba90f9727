/*
 * Reads a file whole through the platform layer and accepts it only when the bytes are valid
 * UTF-8.
 */
#include "products/text_file.hpp"

#include "app/utf8.hpp"
#include "app/utf8_path.hpp"
#include "platform/platform.hpp"

namespace kavro {

Result<std::string> read_utf8_text_file(const std::filesystem::path& path) {
  // The outer message is built once, before reading, so a read failure and an encoding failure are
  // both wrapped under the same "failed to read" text with the path.
  std::string outer = "failed to read " + path_to_utf8(path);
  Result<std::string> bytes = platform::read_whole_file(path);
  if (!bytes) return std::move(bytes).error().wrap(std::move(outer));
  if (!is_valid_utf8(*bytes)) return Error("file is not valid UTF-8").wrap(std::move(outer));
  return std::move(bytes).value();
}

}  // namespace kavro
