#include "products/version_file.hpp"

#include "app/utf8.hpp"
#include "products/text_file.hpp"

namespace kavro {

Result<VersionNumber> read_version_file(const std::filesystem::path& folder) {
  Result<std::string> text = read_utf8_text_file(folder / kStudioVersionFileName);
  if (!text) return std::move(text).error();
  // A byte-order mark is not white space: such a file does not parse, as the studio never writes one.
  return parse_version(trim_whitespace(*text));
}

}  // namespace kavro
