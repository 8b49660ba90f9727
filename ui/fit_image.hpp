#pragma once

#include <imgui.h>

namespace kavro {

// The drawn size of an image of natural `width` × `height` fitted into a square of side `box`: the aspect
// ratio is kept and smaller images are enlarged.
ImVec2 fit_image(float width, float height, float box);

}  // namespace kavro
