/*
 * Places a product's download cache and checks that its drive has room for the download. The cache
 * folder name is built from the product id and the version, passed through sanitize_file_name.
 * ensure_free_space asks free_disk_space for the room left and, when it is short, drive_root_of
 * for the drive's name in the message.
 */
#include "pipeline/cache_directory.hpp"

#include <cstdio>
#include <limits>
#include <system_error>

#include "app/language.hpp"
#include "app/utf8_path.hpp"
#include "pipeline/drives.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

std::string gib_text(std::uint64_t bytes) {
  char text[64];
  // Divides by 1024³, so 3221225472 bytes prints as "3.00".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes) / 1024.0 / 1024.0 / 1024.0);
  return text;
}

}  // namespace

Result<std::filesystem::path> prepare_cache_directory(const std::filesystem::path& root, ProductKind kind,
                                                      const VersionNumber& version) {
  std::string folder = std::string(product_identifier(kind)) + "-" + format_version(version);
  // Characters forbidden in file names become '_' before the name becomes a path.
  std::filesystem::path dir = root / "kavro_manager" / path_from_utf8(sanitize_file_name(folder));
  std::error_code ec;
  // An existing directory is not an error, so repeated calls return the same path.
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error(ec.message()).wrap("failed to create cache directory " + path_to_utf8(dir));
  return dir;
}

std::uint64_t required_free_space(std::uint64_t total_download_size) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // A 10 GiB download needs 20 GiB; anything above half the maximum would overflow when doubled,
  // so it yields the maximum instead.
  return total_download_size > kMax / 2 ? kMax : total_download_size * 2;
}

std::string insufficient_space_message(const std::string& drive_root, std::uint64_t free_bytes,
                                       std::uint64_t required_bytes) {
  std::string free = gib_text(free_bytes);
  std::string need = gib_text(required_bytes);
  // Chooses the English or the Chinese message according to the display language.
  if (is_english()) {
    return "Download drive " + drive_root + " has only " + free +
           " GB free, not enough to finish the download (about " + need + " GB required)";
  }
  return "下载盘 " + drive_root + " 剩余空间 " + free + "GB，不足以完成下载（需要约 " + need + "GB）";
}

Status ensure_free_space(const std::filesystem::path& dir, std::uint64_t required) {
  // A requirement of 0 returns at once, without querying the disk.
  if (required == 0) return {};
  Result<std::uint64_t> free = free_disk_space(dir);
  // Errors from the space query and from the drive lookup pass through unchanged.
  if (!free) return std::move(free).error();
  if (*free >= required) return {};
  Result<std::string> root = drive_root_of(dir);
  if (!root) return std::move(root).error();
  return Error(insufficient_space_message(*root, *free, required));
}

}  // namespace kavro
