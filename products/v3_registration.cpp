#include "products/v3_registration.hpp"

#include "app/utf8.hpp"
#include "products/uninstall_registry.hpp"

namespace kavro {
namespace {

// The first version that counts as the V3 studio when it follows the studio's generic name.
VersionNumber v3_version_floor() { return parse_version("3").value(); }

}  // namespace

bool is_v3_display_name(std::string_view name) {
  std::string_view trimmed = trim_whitespace(name);
  // Covers the studio's own names, "Orvane AI Studio V3" and "Orvane AI Studio V3 测试版", in any case.
  if (ascii_lower(trimmed).starts_with("orvane ai studio v3")) return true;

  constexpr std::string_view kGenericName = "Orvane AI Studio ";
  if (!trimmed.starts_with(kGenericName)) return false;
  Result<VersionNumber> version = parse_version(trimmed.substr(kGenericName.size()));
  return version && compare_versions(*version, v3_version_floor()) >= 0;
}

Result<VersionNumber> registry_v3_version() {
  for (const std::string& listing : list_uninstall_keys()) {
    for (const UninstallEntry& entry : parse_uninstall_listing(listing)) {
      if (!entry.display_name || !is_v3_display_name(*entry.display_name) || !entry.display_version) continue;
      if (Result<VersionNumber> version = parse_version(*entry.display_version)) return version;
    }
  }
  return Error("Orvane AI Studio V3 is not registered in Windows installed apps");
}

}  // namespace kavro
