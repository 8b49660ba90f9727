#include "app/tasks.hpp"

#include <system_error>
#include <thread>

#include "app/panic.hpp"

namespace kavro {

void spawn_task(std::function<void()> body, std::source_location where) {
  try {
    std::thread([body = std::move(body), where] { run_guarded(body, where); }).detach();
  } catch (const std::system_error&) {
    fatal("failed to spawn thread", where);
  }
}

}  // namespace kavro
