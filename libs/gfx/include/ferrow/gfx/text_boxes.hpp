#pragma once

#include <cstddef>
#include <vector>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/region.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::gfx {

// Where the texts drawn on a canvas lie: the boxes of the texts the screens draw,
// outside a scene (the world and its labels under the interface), a pointer mark
// and an off-screen target. A canvas that draws keeps one and feeds it its region
// notes, targets and texts; what floats over every screen (the notice cards)
// keeps clear of the boxes as it does of the controls.
class TextBoxes {
 public:
  // While `sink` is set, the box of every text drawn is added to it; null stops.
  void collect(std::vector<Rect>* sink) { sink_ = sink; }
  // Whether a text drawn now would be kept: collecting, and outside a scene,
  // a pointer mark and an off-screen target. Canvases measure a text for its
  // box only then.
  [[nodiscard]] bool wants_box() const { return sink_ != nullptr && unseen_ == 0 && !in_target_; }
  void region_begun(RegionKind kind);
  void region_ended();
  // Draws go to an off-screen target (true) or back to the window (false).
  void set_in_target(bool in_target) { in_target_ = in_target; }
  // A text drawn with its baseline starting at `baseline`, measured as `metrics`.
  void text_drawn(Point baseline, const TextMetrics& metrics);

 private:
  std::vector<Rect>* sink_ = nullptr;
  // The regions open, other than panels (a panel is never ended by an end
  // note): whether each is a scene or a pointer mark, and how many are.
  std::vector<bool> open_;
  std::size_t unseen_ = 0;
  bool in_target_ = false;
};

// A canvas that tells where its texts lie.
class TextBoxCanvas {
 public:
  virtual ~TextBoxCanvas() = default;
  [[nodiscard]] virtual TextBoxes& text_boxes() = 0;
};

}  // namespace ferrow::gfx
