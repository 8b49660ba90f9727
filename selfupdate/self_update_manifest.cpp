/*
 * Fetches and reads the manager's own update manifest. fetch_self_update_manifest requests
 * "{base}/kavro_manager.json", checks the status and reads the body, and
 * parse_self_update_manifest turns the JSON into a SelfUpdateManifest. Each field after version is
 * looked up under several names in a fixed order and the first usable one wins, so a manifest may
 * use any of those names.
 */
#include "selfupdate/self_update_manifest.hpp"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>

#include "app/utf8.hpp"

namespace kavro {
namespace {

using nlohmann::json;

// The first member, in the order given, that holds a string with something besides white space.
std::optional<std::string> first_text(const json& document, std::initializer_list<const char*> names) {
  // A body that parses to an array, string or number yields nothing, so such a manifest fails for
  // lacking a version.
  if (!document.is_object()) return std::nullopt;
  for (const char* name : names) {
    auto member = document.find(name);
    if (member == document.end() || !member->is_string()) continue;
    const std::string& text = member->get_ref<const std::string&>();
    // An empty or all-white-space string is skipped and the next name is tried; a usable value is
    // returned untrimmed.
    if (!trim_whitespace(text).empty()) return text;
  }
  return std::nullopt;
}

// The first member that holds a non-negative integer within 64 bits.
std::optional<std::uint64_t> first_size(const json& document, std::initializer_list<const char*> names) {
  if (!document.is_object()) return std::nullopt;
  for (const char* name : names) {
    auto member = document.find(name);
    // nlohmann does not report negative numbers or floats as unsigned, so {"size": -1,
    // "originalSize": 5} gives 5.
    if (member != document.end() && member->is_number_unsigned()) return member->get<std::uint64_t>();
  }
  return std::nullopt;
}

}  // namespace

std::string self_update_manifest_url(const std::string& base_url) { return base_url + "/kavro_manager.json"; }

Result<SelfUpdateManifest> parse_self_update_manifest(std::string_view body, const std::string& base_url) {
  json document;
  try {
    // Only parse_error is caught; the whole body must be a single JSON value.
    document = json::parse(body);
  } catch (const json::parse_error& error) {
    return Error(error.what()).wrap("self-update manifest is not valid JSON");
  }

  std::optional<std::string> version_text = first_text(document, {"version"});
  if (!version_text) return Error("self-update manifest is missing version");
  Result<VersionNumber> version = parse_version(*version_text);
  // A version that is present but not numeric fails the whole manifest with parse_version's error.
  if (!version) return std::move(version).error();

  SelfUpdateManifest manifest;
  manifest.version = std::move(version).value();
  manifest.url =
      first_text(document, {"url", "exeUrl", "downloadUrl"}).value_or(base_url + "/kavro_manager.exe");
  manifest.sha256 = first_text(document, {"sha256", "hash", "originalHash", "originalFileHash"});
  // A hash or size that is absent or unusable stays empty and does not fail the manifest.
  manifest.size = first_size(document, {"size", "originalSize", "originalFileSize"});
  return manifest;
}

Result<SelfUpdateManifest> fetch_self_update_manifest(HttpClient& client, const std::string& base_url) {
  const std::string url = self_update_manifest_url(base_url);
  Result<std::unique_ptr<HttpResponse>> response = client.get(url);
  if (!response) return std::move(response).error().wrap("failed to request " + url);
  if (Status status = (*response)->error_for_status(); !status) {
    return std::move(status).error().wrap("self-update manifest URL returned an error: " + url);
  }
  Result<std::string> body = (*response)->read_all();
  if (!body) return std::move(body).error().wrap("failed to read self-update manifest response body");
  return parse_self_update_manifest(*body, base_url);
}

}  // namespace kavro
