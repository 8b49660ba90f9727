#pragma once

#include <cstddef>
#include <vector>

#include "ui/card_view.hpp"
#include "ui/region.hpp"

namespace kavro {

// The frame the central column draws around each card, bordered in `card_frame_colour`.
FrameLook card_frame_look(const ProductCardView& view);

// Draws one card's body inside its frame. A click on the action button or "Force update" reports its usage
// event and appends `slot` to the matching request list.
void show_product_card(const ProductCardView& view, std::size_t slot,
                       std::vector<std::size_t>& install_requests,
                       std::vector<std::size_t>& force_install_requests);

}  // namespace kavro
