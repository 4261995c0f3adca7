#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/render_state.hpp"

// The pictures the screen gallery can show, by name. Each entry either builds
// a screen (with a fixture, a named starting state the entry understands) or
// draws a page of widgets straight into a canvas of a given size.
namespace ferrow::tools::gallery {

// Builds the entry's screen for a fixture; null when the fixture is unknown.
using ScreenBuilder = std::unique_ptr<ui::Screen> (*)(std::string_view fixture);
// Draws the entry's page; false when the fixture is unknown.
using PageDrawer = bool (*)(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);
// Fills what a fixture's frames carry besides input (social snapshot, roster,
// world snapshot, display name); both contexts are made from it.
using SceneOf = void (*)(std::string_view fixture, ui::RenderState& render);
// The sign-in a fixture's frames carry, as the game loop gives it to the
// screens; all absent: signed out.
struct SignIn {
  std::optional<std::string> access_token;
  std::optional<std::string> router_url;
  std::optional<std::string> auth_url;
};
using SignInOf = SignIn (*)(std::string_view fixture);
// Builds the screen beneath an overlay for a fixture; null: the game screen's
// placeholder.
using RootOf = std::unique_ptr<ui::Screen> (*)(std::string_view fixture);

// The fixtures of an entry that has only its default one.
inline constexpr std::array<std::string_view, 1> kDefaultFixtureOnly{""};

struct GalleryEntry {
  std::string_view name;
  ScreenBuilder screen = nullptr;  // set for a screen entry
  PageDrawer page = nullptr;       // set for a page entry
  std::string_view fixture = {};   // used when no --fixture is given
  SceneOf scene = nullptr;         // an empty render state when unset
  // Every fixture the layout check draws, the default one among them.
  std::span<const std::string_view> fixtures = kDefaultFixtureOnly;
  RootOf root = nullptr;  // the placeholder beneath an overlay when unset
  SignInOf sign_in = nullptr;  // signed out when unset
};

// Every entry, in the order the registration table lists them.
[[nodiscard]] std::span<const GalleryEntry> gallery_entries();

// The entry of that name; null when there is none.
[[nodiscard]] const GalleryEntry* find_gallery_entry(std::string_view name);

}  // namespace ferrow::tools::gallery
