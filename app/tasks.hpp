#pragma once

#include <functional>
#include <source_location>

namespace kavro {

// Runs `body` on a new detached thread. A fatal error inside it is logged and ends only that thread.
// A thread that cannot be created is itself fatal ("failed to spawn thread") on the calling thread.
void spawn_task(std::function<void()> body, std::source_location where = std::source_location::current());

// The same for work that may be dropped: returns false, instead of ending the program, when no thread
// can be created.
bool try_spawn_task(std::function<void()> body, std::source_location where = std::source_location::current());

}  // namespace kavro
