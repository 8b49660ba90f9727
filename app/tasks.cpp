/*
 * Runs each task body under run_guarded on a detached thread. A std::system_error from thread
 * creation becomes false, or for spawn_task a fatal error at the caller's location.
 */
#include "app/tasks.hpp"

#include <system_error>
#include <thread>

#include "app/panic.hpp"

namespace kavro {

bool try_spawn_task(std::function<void()> body, std::source_location where) {
  try {
    std::thread([body = std::move(body), where] { run_guarded(body, where); }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void spawn_task(std::function<void()> body, std::source_location where) {
  if (!try_spawn_task(std::move(body), where)) fatal("failed to spawn thread", where);
}

}  // namespace kavro
