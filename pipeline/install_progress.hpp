#pragma once

#include <functional>

#include "pipeline/install_state.hpp"

namespace kavro {

// Receives every progress report of a job, in order.
using ProgressReporter = std::function<void(const InstallProgress&)>;

}  // namespace kavro
