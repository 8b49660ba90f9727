#pragma once

#include "app/gui_handle.hpp"
#include "app/product_state.hpp"

namespace kavro {

// Starts the task that, every 30 seconds, refreshes the local version of every product with a running or
// succeeded job.
void start_periodic_redetection(SharedProductTable products, SharedGui gui);

}  // namespace kavro
