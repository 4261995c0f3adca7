/*
 * Collects the boxes of drawn texts into sink_ and tracks open regions, counting scenes and
 * pointers in unseen_.
 */
#include "ferrow/gfx/text_boxes.hpp"

#include <cmath>

namespace ferrow::gfx {

void TextBoxes::region_begun(RegionKind kind) {
  if (kind == RegionKind::Panel) return;
  const bool unseen = kind == RegionKind::Scene || kind == RegionKind::Pointer;
  open_.push_back(unseen);
  if (unseen) ++unseen_;
}

void TextBoxes::region_ended() {
  if (open_.empty()) return;
  if (open_.back()) --unseen_;
  open_.pop_back();
}

void TextBoxes::text_drawn(Point baseline, const TextMetrics& metrics) {
  if (!wants_box()) return;
  // Written as a negated test so that NaN sizes are dropped too.
  if (!(metrics.width > 0.0f && metrics.height > 0.0f)) return;
  // A baseline at 50 with offset_y 10 puts the top at 40.
  const Rect box{baseline.x, baseline.y - metrics.offset_y, metrics.width, metrics.height};
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) || !std::isfinite(box.h)) return;
  sink_->push_back(box);
}

}  // namespace ferrow::gfx
