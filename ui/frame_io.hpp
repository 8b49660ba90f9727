#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "pipeline/install_state.hpp"
#include "selfupdate/self_update_state.hpp"
#include "ui/card_view.hpp"

namespace kavro {

// A texture the window shell uploaded, with its natural size.
struct Texture {
  ImTextureID id = nullptr;
  float width = 0;
  float height = 0;
};

// The frame's copy of the manager's own update state: only what the window shows of it.
struct SelfUpdateView {
  enum class Kind { Checking, UpToDate, CheckFailed, Available, Updating, Restarting, UpdateFailed };
  Kind kind = Kind::Checking;
  std::string available_version;  // Available: the new version, display form
  std::string text;               // CheckFailed, UpdateFailed: the failure text
  bool restart_failed = false;    // UpdateFailed
  InstallProgress progress;       // Updating
};

SelfUpdateView make_self_update_view(const SelfUpdateState& state);

// What one frame draws from.
struct FrameInputs {
  std::vector<ProductCardView> cards;
  std::optional<Texture> photo;
  std::optional<Texture> banner;
  std::optional<Texture> follow_code;
  std::string manager_version_text;
  SelfUpdateView self_update;
  bool launch_v2_ready = false;
  bool launch_v3_ready = false;
  std::filesystem::path studio_dir;
  bool any_update_eligible = false;
};

// What the controls of one frame asked for; acted on after the layout.
struct FrameRequests {
  std::vector<std::size_t> install_requests;
  std::vector<std::size_t> force_install_requests;
  bool update_all_requested = false;
  bool recheck_requested = false;
  bool self_update_requested = false;
};

}  // namespace kavro
