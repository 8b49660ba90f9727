/*
 * Streams an HTTP response body into a temporary file and then renames that file into place. The
 * short overload forwards to the full one with an empty on_opened callback. Each failure is
 * wrapped with the URL or the path involved, and the rename happens only after the last read,
 * flush and close have all succeeded.
 */
#include "pipeline/body_to_file.hpp"

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include "app/utf8_path.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

constexpr std::size_t kReadSize = 65536;
constexpr std::size_t kWriteBufferSize = 8192;

Error errno_error() { return Error(platform::errno_text(errno)); }

}  // namespace

Status save_body(HttpResponse& response, const std::string& url, const std::filesystem::path& temp,
                 TempFileMode mode, const std::filesystem::path& destination,
                 const std::function<void(std::uint64_t)>& on_piece) {
  // An empty on_opened callback keeps the two overloads on a single code path.
  return save_body(
      response, url, temp, mode, destination, [] {}, on_piece);
}

Status save_body(HttpResponse& response, const std::string& url, const std::filesystem::path& temp,
                 TempFileMode mode, const std::filesystem::path& destination,
                 const std::function<void()>& on_opened, const std::function<void(std::uint64_t)>& on_piece) {
  const std::string temp_text = path_to_utf8(temp);
  // Declared before the file, so that it outlives the file's final flush on every path.
  std::array<char, kWriteBufferSize> write_buffer{};
  // Append keeps bytes from an earlier attempt; Truncate starts the file over.
  platform::UniqueFile file = platform::open_file(temp, mode == TempFileMode::Append ? "ab" : "wb");
  if (!file) {
    return errno_error().wrap((mode == TempFileMode::Append ? "failed to open " : "failed to create ") +
                              temp_text);
  }
  // setvbuf must come before any other operation on the stream, so it follows the open directly.
  std::setvbuf(file.get(), write_buffer.data(), _IOFBF, write_buffer.size());
  on_opened();

  std::vector<char> buffer(kReadSize);
  for (;;) {
    Result<std::size_t> read = response.read(buffer);
    if (!read) return std::move(read).error().wrap("failed to read from " + url);
    // A read of zero bytes marks the end of the body.
    if (*read == 0) break;
    if (std::fwrite(buffer.data(), 1, *read, file.get()) != *read) {
      return errno_error().wrap("failed to write " + temp_text);
    }
    on_piece(*read);
  }
  // release() hands the stream to fclose, so UniqueFile does not close it a second time; a failure
  // of either call is reported as a flush failure.
  if (std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0) {
    return errno_error().wrap("failed to flush " + temp_text);
  }

  std::error_code ec;
  // rename replaces an existing destination; on failure the temporary file keeps its contents.
  std::filesystem::rename(temp, destination, ec);
  if (ec) return Error(ec.message()).wrap("failed to move " + temp_text + " to " + path_to_utf8(destination));
  return {};
}

}  // namespace kavro
