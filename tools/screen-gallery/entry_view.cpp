/*
 * Turns a gallery entry and a fixture name into something that can be drawn frame by frame.
 * Creation fills the render state and sign-in values and puts the entry's screen on a private
 * stack; each frame then updates that stack, hands input to its top screen and draws it. Entries
 * made of a page function skip the stack and draw straight into the canvas.
 */
#include "entry_view.hpp"

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

#include "gallery_support.hpp"

namespace ferrow::tools::gallery {

std::optional<EntryView> EntryView::make(const GalleryEntry& entry, std::string_view fixture) {
  EntryView view(entry, fixture);
  if (entry.scene != nullptr) entry.scene(fixture, view.render_);
  if (entry.sign_in != nullptr) view.sign_in_ = entry.sign_in(fixture);
  if (entry.screen != nullptr) {
    std::unique_ptr<ui::Screen> screen;
    try {
      screen = entry.screen(fixture);
    } catch (const std::exception& e) {
      // A fixture that cannot reach its state says why; the entry is not drawn.
      std::fprintf(stderr, "%.*s [%.*s]: %s\n", static_cast<int>(entry.name.size()), entry.name.data(),
                   static_cast<int>(fixture.size()), fixture.data(), e.what());
      return std::nullopt;
    }
    if (screen == nullptr) return std::nullopt;
    // An overlay needs a root below it. The entry's own root is preferred, and a null one falls
    // back to the game placeholder.
    if (screen->is_overlay()) {
      std::unique_ptr<ui::Screen> root = entry.root != nullptr ? entry.root(fixture) : nullptr;
      view.stack_.enter_root(root != nullptr ? std::move(root)
                                             : ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
    }
    // The stack is empty here unless a root was entered above, so a screen that is no overlay
    // becomes the root itself.
    if (view.stack_.empty()) {
      view.stack_.enter_root(std::move(screen));
    } else {
      view.stack_.push_overlay(std::move(screen));
    }
  }
  return view;
}

// The entry is kept by pointer and must outlive the view; the fixture's name is copied, so the
// caller's text need not.
EntryView::EntryView(const GalleryEntry& entry, std::string_view fixture)
    : entry_(&entry), fixture_(fixture) {}

bool EntryView::frame(gfx::Canvas& canvas, const gfx::TextInput& input, const gfx::InputSnapshot& snapshot,
                      float dt) {
  canvas.clear(gfx::kBlack);
  if (entry_->page != nullptr) return entry_->page(canvas, canvas.surface_size(), fixture_);
  text_ = input;
  actions_.clear();
  // Built anew each frame because it points at members, and make() moves the view after filling
  // it.
  ui::ScreenContext ctx{.actions = actions_, .text = &text_};
  ctx.dt = dt;
  ctx.menu_keys = &menu_keys_;
  if (render_.display_name) ctx.display_name = *render_.display_name;
  ctx.is_guest = render_.is_guest;
  if (sign_in_.access_token) ctx.access_token = *sign_in_.access_token;
  if (sign_in_.router_url) ctx.router_url = *sign_in_.router_url;
  if (sign_in_.auth_url) ctx.auth_url = *sign_in_.auth_url;
  ctx.roster = render_.roster;
  // A null pointer tells the screens that the fixture supplied no such data.
  ctx.social = render_.social_snapshot ? &*render_.social_snapshot : nullptr;
  ctx.snapshot = render_.snapshot.get();
  stack_.update(ctx, dt);
  // Taken after the update, which may have changed the stack; the frame's actions all go to this
  // one screen.
  if (ui::Screen* top = stack_.top()) {
    for (const ui::InputAction& action : ui::build_input_actions(snapshot)) top->handle_input(ctx, action);
  }
  ui_renderer_.set_screen_size(canvas.surface_size());
  ui::DrawContext draw = ui::draw_context_from(canvas, render_, dt);
  draw.ui = &ui_renderer_;
  // Item icons as the client draws them, not the stand-in names of a missing sheet.
  draw.icon_sheet = gallery_icon_sheet();
  stack_.draw(draw);
  return true;
}

}  // namespace ferrow::tools::gallery
