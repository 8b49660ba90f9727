/*
 * Reads a product's JSON manifest into a PackageManifest and sums its part sizes for progress.
 * parse_package_manifest fills one field at a time through small lookup helpers. These accept a
 * main key or an alternative key, skip values of the wrong type and return nothing instead of
 * throwing. A missing required field stops the parse with a message naming it. The part lists are
 * then checked against each other so that names, hashes and, when present, sizes give one entry
 * per part.
 */
#include "pipeline/package_manifest.hpp"

#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>

#include "app/utf8.hpp"

namespace kavro {
namespace {

using Json = nlohmann::json;

// Keys are matched exactly; a value that is not an object has no keys at all.
const Json* member(const Json& object, const char* key) {
  // A root that parsed as an array or a scalar has no keys, so the parse reports originalFileName
  // as missing.
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A string whose text is more than white space, kept untrimmed.
std::optional<std::string> non_blank_string(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  const auto& text = value->get_ref<const std::string&>();
  // Only the trimmed copy is tested; " a.exe " is returned with its spaces.
  if (trim_whitespace(text).empty()) return std::nullopt;
  return text;
}

// The alternative key serves only when the first gives nothing usable.
std::optional<std::string> non_blank_string(const Json& object, const char* key, const char* alternative) {
  // Example: {"originalHash": "  ", "originalFileHash": "ab"} gives "ab", because a blank first
  // value counts as absent.
  if (std::optional<std::string> text = non_blank_string(object, key)) return text;
  return non_blank_string(object, alternative);
}

// A non-negative integer that fits in 64 bits; fractions, exponent forms and strings do not count.
std::optional<std::uint64_t> unsigned_integer(const Json& value) {
  // The reader stores a non-negative integer literal as unsigned, so -1, 5.0 and 1e3 are all
  // refused here.
  if (!value.is_number_unsigned()) return std::nullopt;
  return value.get<std::uint64_t>();
}

std::optional<std::uint64_t> unsigned_integer(const Json& object, const char* key, const char* alternative) {
  // A key that is present but holds no usable integer falls through to the alternative:
  // "originalSize": "12" with "originalFileSize": 12 gives 12.
  for (const char* name : {key, alternative}) {
    if (const Json* value = member(object, name)) {
      if (std::optional<std::uint64_t> number = unsigned_integer(*value)) return number;
    }
  }
  return std::nullopt;
}

const Json* first_array(const Json& object, const char* key, const char* alternative) {
  // A first key that holds something other than an array also falls through to the alternative
  // key.
  for (const char* name : {key, alternative}) {
    const Json* value = member(object, name);
    if (value && value->is_array()) return value;
  }
  return nullptr;
}

// The string elements in order; elements of other types are skipped.
std::vector<std::string> strings_in(const Json& array) {
  std::vector<std::string> strings;
  for (const Json& element : array) {
    // Skipped elements shorten the list, so names ["a", "b"] with hashes ["h", 7] fail the later
    // count check with 2 names against 1 hash.
    if (element.is_string()) strings.push_back(element.get<std::string>());
  }
  return strings;
}

std::vector<std::uint64_t> unsigned_integers_in(const Json& array) {
  std::vector<std::uint64_t> numbers;
  for (const Json& element : array) {
    if (std::optional<std::uint64_t> number = unsigned_integer(element)) numbers.push_back(*number);
  }
  return numbers;
}

// The reader's description without its internal exception tag ("[json.exception.parse_error.101] ").
std::string describe_json_fault(const Json::parse_error& fault) {
  std::string_view text = fault.what();
  if (text.starts_with("[json.exception.")) {
    std::size_t tag_end = text.find("] ");
    if (tag_end != std::string_view::npos) text.remove_prefix(tag_end + 2);
  }
  return std::string(text);
}

std::string count_mismatch(const char* what, std::size_t names, std::size_t others, const char* others_name) {
  // Example: ("hash", 3, 2, "hashes") gives "manifest part name/hash count mismatch: 3 names vs 2
  // hashes".
  return std::string("manifest part name/") + what + " count mismatch: " + std::to_string(names) +
         " names vs " + std::to_string(others) + " " + others_name;
}

}  // namespace

std::uint64_t total_download_size(const PackageManifest& manifest) {
  std::uint64_t sum =
      std::accumulate(manifest.part_file_sizes.begin(), manifest.part_file_sizes.end(), std::uint64_t{0});
  // Sizes {400, 600} give 1000. With no sizes, or sizes that are all 0, the total is
  // original_size.
  return sum == 0 ? manifest.original_size : sum;
}

Result<PackageManifest> parse_package_manifest(std::string_view body) {
  Json root;
  try {
    root = Json::parse(body);
  } catch (const Json::parse_error& fault) {
    // Only a parse_error is caught here.
    return Error(describe_json_fault(fault)).wrap("manifest response is not valid JSON");
  }

  PackageManifest manifest;

  std::optional<std::string> file_name = non_blank_string(root, "originalFileName");
  if (!file_name) return Error("manifest is missing originalFileName");
  manifest.original_file_name = std::move(*file_name);

  std::optional<std::string> version_text = non_blank_string(root, "version");
  if (!version_text) return Error("manifest is missing version");
  Result<VersionNumber> version = parse_version(*version_text);
  // The version parser's own error is returned unwrapped.
  if (!version) return std::move(version).error();
  manifest.version = std::move(version).value();

  std::optional<std::uint64_t> size = unsigned_integer(root, "originalSize", "originalFileSize");
  if (!size) return Error("manifest is missing original size");
  manifest.original_size = *size;

  std::optional<std::string> hash = non_blank_string(root, "originalHash", "originalFileHash");
  if (!hash) return Error("manifest is missing original hash");
  manifest.original_hash = std::move(*hash);

  // The part lists accept the "part…" keys or the "chunk…" keys.
  const Json* names = first_array(root, "partFileNames", "chunkFileNames");
  if (!names) return Error("manifest is missing part file names");
  manifest.part_file_names = strings_in(*names);

  const Json* hashes = first_array(root, "partFileHashes", "chunkFileHashes");
  if (!hashes) return Error("manifest is missing part file hashes");
  manifest.part_file_hashes = strings_in(*hashes);

  // Sizes are optional; without them part_file_sizes stays empty and the total falls back to
  // original_size.
  if (const Json* sizes = first_array(root, "partFileSizes", "chunkFileSizes"))
    manifest.part_file_sizes = unsigned_integers_in(*sizes);

  std::size_t name_count = manifest.part_file_names.size();
  // A manifest with no part names is rejected even when its hash list is also empty.
  if (name_count == 0) return Error("manifest lists no part files");
  if (manifest.part_file_hashes.size() != name_count)
    return Error(count_mismatch("hash", name_count, manifest.part_file_hashes.size(), "hashes"));
  // Sizes need to match the part count only when they are given at all.
  if (!manifest.part_file_sizes.empty() && manifest.part_file_sizes.size() != name_count)
    return Error(count_mismatch("size", name_count, manifest.part_file_sizes.size(), "sizes"));
  return manifest;
}

}  // namespace kavro
