#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>

namespace kavro {

// Where a fatal error was raised and what it said.
struct PanicReport {
  std::string file;
  std::uint_least32_t line = 0;
  std::uint_least32_t column = 0;
  std::string message;

  // "panicked at {file}:{line}:{column}:\n{message}"
  std::string text() const;
};

// Thrown by `fatal` and caught only at thread boundaries. Deliberately not a std::exception, so that no
// ordinary error handler swallows it on the way.
struct FatalError {
  PanicReport report;
};

// Ends the current thread's work (the whole program on the UI thread) after the fatal-error hook ran.
[[noreturn]] void fatal(std::string message, std::source_location location = std::source_location::current());

using PanicHook = std::function<void(const PanicReport&)>;

// Installs a process-wide hook and returns the one it replaces. The initial hook writes the report to
// standard error.
PanicHook set_panic_hook(PanicHook hook);

// Runs the installed hook; safe from any thread.
void report_panic(const PanicReport& report);

// Runs `body`; a fatal error or stray exception escaping it is reported through the hook and stops
// there. Returns false when that happened. `boundary` names the place for errors that carry no location.
bool run_guarded(const std::function<void()>& body,
                 std::source_location boundary = std::source_location::current());

}  // namespace kavro
