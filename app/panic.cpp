/*
 * Fatal errors travel as a thrown FatalError carrying file, line, column and message. They are
 * reported only where run_guarded catches them, through one process-wide hook. The hook starts as
 * a writer to standard error and is swapped under a mutex.
 */
#include "app/panic.hpp"

#include <cstdio>
#include <exception>
#include <mutex>

namespace kavro {
namespace {

void write_to_standard_error(const PanicReport& report) {
  std::string line = "thread panicked: " + report.text() + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::mutex g_hook_mutex;
PanicHook g_hook = write_to_standard_error;  // guarded by g_hook_mutex

PanicReport report_at(const std::source_location& location, std::string message) {
  return PanicReport{location.file_name(), location.line(), location.column(), std::move(message)};
}

}  // namespace

std::string PanicReport::text() const {
  return "panicked at " + file + ":" + std::to_string(line) + ":" + std::to_string(column) + ":\n" + message;
}

void fatal(std::string message, std::source_location location) {
  throw FatalError{report_at(location, std::move(message))};
}

PanicHook set_panic_hook(PanicHook hook) {
  std::lock_guard lock(g_hook_mutex);
  PanicHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

void report_panic(const PanicReport& report) {
  PanicHook hook;
  {
    std::lock_guard lock(g_hook_mutex);
    hook = g_hook;
  }
  // The hook was copied under the lock and is called outside it, so a slow hook, or one that swaps
  // hooks, does not hold the mutex. An empty hook reports nothing.
  if (hook) hook(report);
}

bool run_guarded(const std::function<void()>& body, std::source_location boundary) {
  try {
    body();
    return true;
  } catch (const FatalError& error) {
    report_panic(error.report);
  } catch (const std::exception& error) {
    // Ordinary exceptions carry no location, so the boundary's location is used with what() as the
    // message.
    report_panic(report_at(boundary, error.what()));
  } catch (...) {
    report_panic(report_at(boundary, "unknown exception"));
  }
  return false;
}

}  // namespace kavro
