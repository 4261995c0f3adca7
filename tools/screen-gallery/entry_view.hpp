#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "gallery_entries.hpp"
#include "ferrow/ui/render_state.hpp"

namespace ferrow::tools::gallery {

// One entry on a stack of its own: an overlay gets the game screen's stand-in
// beneath it, as it would have in the client.
class EntryView {
 public:
  // The entry in that fixture; none when the entry does not know the fixture
  // or its fixture cannot reach the state it names (the reason goes to
  // standard error).
  static std::optional<EntryView> make(const GalleryEntry& entry, std::string_view fixture);

  // One frame: update the stack with the frame's input, then draw into `canvas`.
  // False when a page does not know the fixture.
  bool frame(gfx::Canvas& canvas, const gfx::TextInput& input, const gfx::InputSnapshot& snapshot, float dt);

 private:
  EntryView(const GalleryEntry& entry, std::string_view fixture);

  const GalleryEntry* entry_;
  std::string fixture_;
  ui::ScreenStack stack_;
  gfx::TextInput text_;
  std::vector<ui::UiAction> actions_;
  ui::MenuKeys menu_keys_;
  ui::RenderState render_;
  SignIn sign_in_;
  ui::UiRenderer ui_renderer_;
};

}  // namespace ferrow::tools::gallery
