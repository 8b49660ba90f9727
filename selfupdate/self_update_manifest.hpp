#pragma once

#include <string>
#include <string_view>

#include "app/error.hpp"
#include "pipeline/http_client.hpp"
#include "selfupdate/self_update_state.hpp"

namespace kavro {

// "{base}/kavro_manager.json"
std::string self_update_manifest_url(const std::string& base_url);

// Reads the manager's own manifest; the build's address defaults to "{base}/kavro_manager.exe".
Result<SelfUpdateManifest> parse_self_update_manifest(std::string_view body, const std::string& base_url);

Result<SelfUpdateManifest> fetch_self_update_manifest(HttpClient& client, const std::string& base_url);

}  // namespace kavro
