/*
 * Reads the toolkit's layout file from a folder and turns its productVersion into a VersionNumber.
 * The file is first read as UTF-8 text, then parsed with nlohmann::json and checked to name
 * exactly the expected product; only after that is the version string parsed. Every failure up to
 * that point comes back as an Error that names the file's path.
 */
#include "products/install_layout.hpp"

#include <nlohmann/json.hpp>

#include "app/utf8_path.hpp"
#include "products/text_file.hpp"

namespace kavro {
namespace {

// The member's string, or nothing when the document is not an object or the member is not a string.
const std::string* string_member(const nlohmann::json& document, const char* name) {
  // A document that parses to an array, number or string has no members, so the caller reports the
  // member as missing instead of failing on it.
  if (!document.is_object()) return nullptr;
  auto member = document.find(name);
  if (member == document.end() || !member->is_string()) return nullptr;
  return member->get_ptr<const std::string*>();
}

}  // namespace

Result<VersionNumber> read_install_layout(const std::filesystem::path& folder) {
  std::filesystem::path path = folder / kInstallLayoutFileName;
  std::string shown = path_to_utf8(path);
  Result<std::string> text = read_utf8_text_file(path);
  if (!text) return std::move(text).error();

  nlohmann::json document;
  try {
    // parse throws on malformed text; the exception is caught here and becomes an Error rather
    // than leaving the function.
    document = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& parse_error) {
    return Error(parse_error.what()).wrap(shown + " is not valid JSON");
  }

  const std::string* name = string_member(document, "productName");
  if (name == nullptr) return Error(shown + " is missing productName");
  if (*name != kInstallLayoutProductName) {
    return Error(shown + " productName must be " + kInstallLayoutProductName + ", found " + *name);
  }
  const std::string* version = string_member(document, "productVersion");
  if (version == nullptr) return Error(shown + " is missing productVersion");
  // An error from parse_version is returned as it stands, without the file's path added.
  return parse_version(*version);
}

}  // namespace kavro
