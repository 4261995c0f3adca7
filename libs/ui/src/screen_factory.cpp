/*
 * Maps a screen request to its kind and turns it into a screen. PlaceholderScreenFactory::make has
 * the registry pick a constructor by the request variant's index; when that yields no screen, the
 * request's kind supplies a placeholder with the kind's name. Each request passed to make is then
 * kept in requests_, whether a real screen or a placeholder came of it.
 */
#include "ferrow/ui/screen_factory.hpp"
#include <utility>

#include <string>

#include "ferrow/ui/placeholder_screen.hpp"

namespace ferrow::ui {
namespace {

using ui::ScreenKind;

// Has no catch-all overload, so std::visit refuses to compile when a new request alternative gets
// no mapping here.
struct KindOf {
  ScreenKind operator()(const ui::screen_request::Login&) const { return ScreenKind::Login; }
  ScreenKind operator()(const ui::screen_request::LoadingGate&) const { return ScreenKind::LoadingGate; }
  ScreenKind operator()(const ui::screen_request::IntroConnect&) const { return ScreenKind::IntroConnect; }
  ScreenKind operator()(const ui::screen_request::TutorialChoice&) const {
    return ScreenKind::TutorialChoice;
  }
  ScreenKind operator()(const ui::screen_request::AccountUpgrade&) const {
    return ScreenKind::AccountUpgrade;
  }
  ScreenKind operator()(const ui::screen_request::AccountSettings&) const {
    return ScreenKind::AccountSettings;
  }
  ScreenKind operator()(const ui::screen_request::ExpeditionLaunch&) const {
    return ScreenKind::ExpeditionLaunch;
  }
  ScreenKind operator()(const ui::screen_request::PartyReady&) const { return ScreenKind::PartyReady; }
  ScreenKind operator()(const ui::screen_request::Death&) const { return ScreenKind::Death; }
  ScreenKind operator()(const ui::screen_request::ExtractionSuccess&) const {
    return ScreenKind::ExtractionSuccess;
  }
  ScreenKind operator()(const ui::screen_request::Game&) const { return ScreenKind::Game; }
  ScreenKind operator()(const ui::screen_request::Minimap&) const { return ScreenKind::Minimap; }
  ScreenKind operator()(const ui::screen_request::Inventory&) const { return ScreenKind::Inventory; }
  // Shares its kind with the plain Inventory request, so the kind alone cannot tell the two apart.
  ScreenKind operator()(const ui::screen_request::LootInventory&) const { return ScreenKind::Inventory; }
  ScreenKind operator()(const ui::screen_request::PadChoice&) const { return ScreenKind::PadChoice; }
  ScreenKind operator()(const ui::screen_request::CargoPad&) const { return ScreenKind::CargoPad; }
  ScreenKind operator()(const ui::screen_request::Recycler&) const { return ScreenKind::Recycler; }
  ScreenKind operator()(const ui::screen_request::CraftingBench&) const { return ScreenKind::CraftingBench; }
  ScreenKind operator()(const ui::screen_request::HackTerminal&) const { return ScreenKind::HackTerminal; }
  ScreenKind operator()(const ui::screen_request::MissionsTerminal&) const {
    return ScreenKind::MissionsTerminal;
  }
  ScreenKind operator()(const ui::screen_request::PauseMenu&) const { return ScreenKind::PauseMenu; }
  ScreenKind operator()(const ui::screen_request::Settings&) const { return ScreenKind::Settings; }
  ScreenKind operator()(const ui::screen_request::ControlsHelp&) const { return ScreenKind::ControlsHelp; }
  ScreenKind operator()(const ui::screen_request::Social&) const { return ScreenKind::Social; }
  ScreenKind operator()(const ui::screen_request::TimedNotice&) const { return ScreenKind::TimedNotice; }
};

}  // namespace

ScreenKind screen_kind_of(const ScreenRequest& request) {
  return std::visit(KindOf{}, request);
}

std::unique_ptr<ui::Screen> ScreenRegistry::build(ScreenRequest& request) const {
  // Slots follow the position of the alternative in the variant, so constructors must be stored
  // under that same position. The constructor receives the caller's request by reference and may
  // change it.
  const auto& constructor = constructors_[request.index()];
  return constructor ? constructor(request) : nullptr;
}

bool ScreenRegistry::has(std::size_t request_index) const {
  // The bounds test comes first, so an index past the table answers false instead of reading
  // beyond it.
  return request_index < constructors_.size() && static_cast<bool>(constructors_[request_index]);
}

std::unique_ptr<ui::Screen> PlaceholderScreenFactory::make(ScreenRequest request) {
  std::unique_ptr<ui::Screen> screen = build(request);
  if (screen == nullptr) {
    // Reached both without a constructor and when one returned null. The kind depends on which
    // alternative the request holds, not on its contents.
    const ScreenKind kind = screen_kind_of(request);
    screen = ui::make_placeholder_screen(kind, std::string(ui::screen_kind_name(kind)));
  }
  // Moved last, since build and screen_kind_of still read the request; what is stored is the
  // request as the constructor left it.
  requests_.push_back(std::move(request));
  return screen;
}

}  // namespace ferrow::ui
