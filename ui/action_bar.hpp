#pragma once

#include <filesystem>

namespace kavro {

// The bar under the cards: the two launch buttons on the left and "Update all" at the right end. "Update
// all" reacts only while some product is eligible; its click reports the event and sets the request.
void show_action_bar(bool launch_v2_ready, bool launch_v3_ready, const std::filesystem::path& studio_dir,
                     bool any_update_eligible, bool& update_all_requested);

// The height the bar's row needs.
float action_bar_row_height();

}  // namespace kavro
