#pragma once

#include <string>

#include "ui/frame_io.hpp"

namespace kavro {

// The header block's content: title row, description and the manager's update status line.
void show_header(const std::string& manager_version_text, const SelfUpdateView& self_update,
                 bool& recheck_requested);

}  // namespace kavro
