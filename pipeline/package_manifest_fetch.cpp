/*
 * Fetches and parses a product's manifest. The request, the status check, the body read and the
 * parse run in that order, and the first three wrap their failures with their own context.
 */
#include "pipeline/package_manifest.hpp"

namespace kavro {

std::string manifest_url(std::string_view base_url, ProductKind kind) {
  // Plain concatenation; no separator is inserted between the base and the path.
  return std::string(base_url) + product_manifest_path(kind);
}

Result<PackageManifest> fetch_package_manifest(HttpClient& client, std::string_view base_url,
                                               ProductKind kind) {
  std::string url = manifest_url(base_url, kind);
  Result<std::unique_ptr<HttpResponse>> response = client.get(url);
  if (!response) return std::move(response).error().wrap("failed to request " + url);
  // An error status is reported without reading its body.
  if (Status status = (*response)->error_for_status(); !status)
    return std::move(status).error().wrap("manifest URL returned an error: " + url);
  Result<std::string> body = (*response)->read_all();
  if (!body) return std::move(body).error().wrap("failed to read manifest response body");
  // Parse errors come back without the URL attached.
  return parse_package_manifest(*body);
}

}  // namespace kavro
