#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/product_state.hpp"
#include "pipeline/install_state.hpp"
#include "ui/palette.hpp"

namespace kavro {

// Classifies a card's message; the card maps it to its own display colours.
enum class MessageMarker { Error, Success, Neutral };

// One product as this frame shows it: copies only, rebuilt every frame.
struct ProductCardView {
  std::string name;
  std::string location_text;
  std::string free_disk_text;
  std::filesystem::path location;
  std::string local_text;
  std::string cloud_text;
  std::string action_label;
  std::optional<std::string> message;
  MessageMarker message_marker = MessageMarker::Neutral;
  InstallProgress progress;  // stage unused; see `stage`
  std::optional<InstallStage> stage;
  bool installed = false;
  bool update_available = false;
  bool installing = false;
  bool eligible = false;
};

// Derives the views from the records; the caller holds the table's lock. Besides copying, it only asks
// for the free space of each known install location.
std::vector<ProductCardView> build_card_views(const std::array<ProductState, kProductCount>& products);

// The colour of the card's border.
Colour card_frame_colour(const ProductCardView& view);

// The short status beside the product's name; no text means no badge.
struct CardBadge {
  std::string text;
  Colour colour = 0;
};
std::optional<CardBadge> card_badge(const ProductCardView& view);

// The line under a running job's progress bar: the stage, and once the parts are known, the part and the
// downloaded and total mebibytes ("Downloading · part 2/5 · 30.0/120.0 MB").
std::string job_progress_line(const InstallProgress& progress, InstallStage stage);

}  // namespace kavro
