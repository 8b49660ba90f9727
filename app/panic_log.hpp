#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "app/panic.hpp"

namespace kavro {

// "[{timestamp}] kavro_manager 0.2.32 panicked: {report}\n"
std::string format_panic_record(std::chrono::system_clock::time_point time, const PanicReport& report);

// Appends one record to "panic.log" in "{temp}/kavro_manager", creating both when missing. Every failure
// is ignored: the log must never make a fatal error worse.
void append_panic_record(const std::filesystem::path& temp_dir, const PanicReport& report);

// Installs the hook that logs every fatal error, then hands the report on to the hook it replaced.
void install_panic_log_hook(std::filesystem::path temp_dir);

}  // namespace kavro
