#pragma once

#include <string>

#include "ui/frame_io.hpp"
#include "ui/region.hpp"

namespace kavro {

// The manager's own update as one line of the header: label, status (with the failure text on hover) and,
// where a new check makes sense, "Re-check", which reports its event and sets `recheck_requested`.
void show_manager_status_line(const SelfUpdateView& view, bool& recheck_requested);

// Whether the banner is shown for this state, and the colour of its frame's border.
bool shows_manager_banner(const SelfUpdateView& view);
FrameLook manager_banner_frame_look(const SelfUpdateView& view);

// Draws the banner's content inside its frame. Returns true when "Update now" or "Retry" was clicked; the
// caller reports the event and sets the request.
bool show_manager_banner(const SelfUpdateView& view, const std::string& current_version);

// The line under the manager's download bar: "{stage} · {downloaded}/{total} MB".
std::string manager_progress_line(const InstallProgress& progress);

}  // namespace kavro
