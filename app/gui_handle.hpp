#pragma once

#include <memory>

namespace kavro {

// What background work may ask of the window: a new frame as soon as possible. Cheap, never blocks, safe
// from any thread; several requests before the next frame give one frame.
class GuiHandle {
 public:
  virtual ~GuiHandle() = default;
  virtual void request_redraw() = 0;
};

using SharedGui = std::shared_ptr<GuiHandle>;

}  // namespace kavro
