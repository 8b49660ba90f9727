/*
 * Flattens the self-update state variant into the plain view a frame draws from. Only the fields
 * that each kind needs are copied.
 */
#include "ui/frame_io.hpp"

#include <type_traits>

namespace kavro {

SelfUpdateView make_self_update_view(const SelfUpdateState& state) {
  SelfUpdateView view;
  // Inside std::visit, if constexpr picks one branch per alternative type at compile time. Any
  // field a branch does not set keeps SelfUpdateView's default, so text stays empty for Checking,
  // for example.
  std::visit(
      [&view](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, SelfUpdateChecking>) {
          view.kind = SelfUpdateView::Kind::Checking;
        } else if constexpr (std::is_same_v<T, SelfUpdateUpToDate>) {
          view.kind = SelfUpdateView::Kind::UpToDate;
        } else if constexpr (std::is_same_v<T, SelfUpdateCheckFailed>) {
          view.kind = SelfUpdateView::Kind::CheckFailed;
          view.text = value.text;
        } else if constexpr (std::is_same_v<T, SelfUpdateAvailable>) {
          view.kind = SelfUpdateView::Kind::Available;
          // The version is formatted here so that the frame holds display text only. This line
          // dereferences manifest.
          view.available_version = format_version(value.manifest->version);
        } else if constexpr (std::is_same_v<T, SelfUpdateUpdating>) {
          view.kind = SelfUpdateView::Kind::Updating;
          view.progress = value.progress;
        } else if constexpr (std::is_same_v<T, SelfUpdateRestarting>) {
          view.kind = SelfUpdateView::Kind::Restarting;
        } else {
          view.kind = SelfUpdateView::Kind::UpdateFailed;
          view.restart_failed = value.restart_failed;
          view.text = value.text;
        }
      },
      state);
  return view;
}

}  // namespace kavro
