/*
 * Appends each fatal-error report, stamped with UTC time, to a log file under the temp directory.
 * The report is then passed to whichever hook was installed before.
 */
#include "app/panic_log.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/timestamp.hpp"

namespace kavro {

std::string format_panic_record(std::chrono::system_clock::time_point time, const PanicReport& report) {
  return "[" + format_utc_timestamp(time) + "] kavro_manager 0.2.32 panicked: " + report.text() + "\n";
}

void append_panic_record(const std::filesystem::path& temp_dir, const PanicReport& report) {
  std::filesystem::path dir = temp_dir / "kavro_manager";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);

  std::string record = format_panic_record(std::chrono::system_clock::now(), report);
  std::FILE* file = std::fopen((dir / "panic.log").string().c_str(), "ab");
  if (file == nullptr) return;
  const char* data = record.data();
  std::size_t left = record.size();
  while (left > 0) {
    std::size_t written = std::fwrite(data, 1, left, file);
    // A short write advances by the bytes written; zero bytes with any errno other than EINTR ends
    // the loop.
    if (written == 0 && errno != EINTR) break;
    data += written;
    left -= written;
  }
  std::fclose(file);
}

void install_panic_log_hook(std::filesystem::path temp_dir) {
  // The previous hook lives behind a shared_ptr so the new lambda can capture it before
  // set_panic_hook returns it. The pointer is filled right after installation.
  auto previous = std::make_shared<PanicHook>();
  *previous = set_panic_hook([temp_dir = std::move(temp_dir), previous](const PanicReport& report) {
    append_panic_record(temp_dir, report);
    if (*previous) (*previous)(report);
  });
}

}  // namespace kavro
