#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "app/gui_handle.hpp"
#include "app/product_state.hpp"
#include "app/task_starts.hpp"
#include "selfupdate/self_update_state.hpp"
#include "ui/frame_io.hpp"

namespace kavro {

// The application object: handles to what the window shares with the background tasks, and the frame
// that turns the records into a window and the user's clicks into state changes and task starts.
class UpdaterApp {
 public:
  struct Handles {
    std::optional<Texture> photo_texture;
    std::optional<Texture> banner_texture;
    std::optional<Texture> follow_code_texture;
    SharedGui gui;
    SharedProductTable products;
    SharedSelfUpdate self_update;
    std::shared_ptr<TaskStarter> tasks;
  };

  explicit UpdaterApp(Handles handles) : handles_(std::move(handles)) {}

  // One frame, on the UI thread, inside the current ImGui frame.
  void update();

  // The frame's copies of the shared records and the values derived from them.
  FrameInputs copy_frame_inputs() const;

  // Acts on the requests of a frame whose layout used `cards`; every request is checked again under the
  // record's lock, so repeated or stale clicks do nothing.
  void apply_requests(FrameRequests requests, const std::vector<ProductCardView>& cards);

 private:
  void start_requested_jobs(std::vector<std::size_t> indices, bool forced);
  void start_requested_self_update();
  void recheck_everything();

  Handles handles_;
};

}  // namespace kavro
