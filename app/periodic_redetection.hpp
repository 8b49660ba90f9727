#pragma once

#include <chrono>
#include <stop_token>

#include "app/gui_handle.hpp"
#include "app/product_state.hpp"
#include "pipeline/version_check.hpp"

namespace kavro {

struct RedetectionSettings {
  std::chrono::milliseconds period{30000};
  LocalDetector detect = detect_on_this_machine;
};

// One pass: detects every product whose job is running or succeeded, stores what it found, and returns a
// succeeded job to idle once the version it installed (or a later one) is on disk or the cloud state is
// not ready. Requests a redraw when it examined at least one product; returns whether it did.
bool redetect_products_with_jobs(ProductTable& products, GuiHandle& gui, const LocalDetector& detect);

// Sleeps one period, then runs a pass, for the life of the process. Only tests ever request a stop.
void run_periodic_redetection(SharedProductTable products, SharedGui gui, RedetectionSettings settings = {},
                              std::stop_token stop = {});

// Starts the task that, every 30 seconds, refreshes the local version of every product with a running or
// succeeded job. Called once, at start-up.
void start_periodic_redetection(SharedProductTable products, SharedGui gui);

}  // namespace kavro
