#pragma once

#include <utility>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/recaps.hpp"
#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/party_drop.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/screen_kind.hpp"
#include "ferrow/ui/ui_action.hpp"

// Every screen the game loop builds is asked for by one request record, so the
// loop never names a concrete screen type: a factory turns the request into a
// screen. Until a screen type exists, its placeholder stands in.
namespace ferrow::ui {

namespace screen_request {
// The sign-in screen; `router_url` is empty when there is none.
struct Login {
  std::string auth_url;
  std::string router_url;
};
struct LoadingGate {
  ui::LoadingGateRequest request;
};
// The training-zone connect screen in its initial state.
struct IntroConnect {
  std::string access_token;
  std::string display_name;
  std::string router_url;
  bool is_guest = false;
};
struct TutorialChoice {
  std::string access_token;
  std::string display_name;
  std::string router_url;
  bool is_guest = false;
};
struct AccountUpgrade {
  std::string auth_url;
  std::string access_token;
  std::string display_name;
};
struct AccountSettings {
  std::string auth_url;
  std::string access_token;
  std::string display_name;
};
// In its initial state: the location step, nothing selected.
struct ExpeditionLaunch {};
// The party ready check for a drop the leader started.
struct PartyReady {
  proto::server_msg::PartyDropInitiated drop;
  std::uint64_t local_player_id = 0;
};
struct Death {
  session::DeathRecap recap;
};
struct ExtractionSuccess {
  session::ExtractionRecap recap;
  bool is_guest = false;  // a guest is offered to save the progress
};
struct Game {};
struct Minimap {};
// The player's own inventory.
struct Inventory {};
// The inventory bound to a container: a loot container, or with `storage`
// set a storage entity the player opened. With `menu_requested` set the
// screen does not ask the server for the container's menu itself: whoever
// built the request already has.
struct LootInventory {
  std::uint64_t entity = 0;
  bool menu_requested = false;
  bool storage = false;
};
// A pad's choice, answering the player who asked for it at `asked_at` on the
// frame's clock (E at the pad); none when no one is known to have waited.
struct PadChoice {
  std::uint64_t entity = 0;
  std::optional<double> asked_at;
};
struct CargoPad {
  std::uint64_t entity = 0;
};
struct Recycler {
  std::uint64_t entity = 0;
};
struct CraftingBench {
  std::uint64_t entity = 0;
};
struct HackTerminal {
  std::uint64_t entity = 0;
};
// Mode 0 the operations terminal, 1 the mission tracker.
struct MissionsTerminal {
  std::uint8_t mode = 0;
};
struct PauseMenu {
  bool hide_exit = false;
};
struct Settings {
  bool chat_visible = true;
  std::uint8_t settings_byte = 0;
};
struct ControlsHelp {};
// In its initial state: every selection, text field and flag empty.
struct Social {};
// A mission step notice that closes itself after its limit.
struct TimedNotice {
  session::DisplayText text;
  std::uint32_t step_index = 0;
  proto::MissionId mission_id = proto::MissionId::IntroAliveWithoutValue;
};
}  // namespace screen_request

// Its moves, copies and destruction, and the construction from each request,
// are compiled once, in the library (screen_request.cpp).
using ScreenRequest = CompiledVariant<
    ui::screen_request::Login, ui::screen_request::LoadingGate, ui::screen_request::IntroConnect,
    ui::screen_request::TutorialChoice, ui::screen_request::AccountUpgrade,
    ui::screen_request::AccountSettings, ui::screen_request::ExpeditionLaunch, ui::screen_request::PartyReady,
    ui::screen_request::Death, ui::screen_request::ExtractionSuccess, ui::screen_request::Game,
    ui::screen_request::Minimap, ui::screen_request::Inventory, ui::screen_request::LootInventory,
    ui::screen_request::PadChoice, ui::screen_request::CargoPad, ui::screen_request::Recycler,
    ui::screen_request::CraftingBench, ui::screen_request::HackTerminal, ui::screen_request::MissionsTerminal,
    ui::screen_request::PauseMenu, ui::screen_request::Settings, ui::screen_request::ControlsHelp,
    ui::screen_request::Social, ui::screen_request::TimedNotice>;

// The type of the screen a request builds.
[[nodiscard]] ui::ScreenKind screen_kind_of(const ScreenRequest& request);

// Builds the screens the game loop asks for. Main thread only.
class ScreenFactory {
 public:
  ScreenFactory() = default;
  virtual ~ScreenFactory() = default;
  ScreenFactory(const ScreenFactory&) = delete;
  ScreenFactory& operator=(const ScreenFactory&) = delete;

  // Never null.
  [[nodiscard]] virtual std::unique_ptr<ui::Screen> make(ScreenRequest request) = 0;
};

// The constructor of each request type, as the screen libraries register
// them. A factory builds its screens with them.
class ScreenRegistry {
 public:
  template <class Request>
  using Constructor = std::function<std::unique_ptr<ui::Screen>(Request& request)>;

  // From now on, requests of this type are built by `build`; the request it
  // is handed is kept afterwards, with whatever the constructor left in it.
  template <class Request>
  void register_screen(Constructor<Request> build) {
    static_assert(index_of<Request>() < std::variant_size_v<ScreenRequest>, "not a screen request");
    constructors_[index_of<Request>()] = [build = std::move(build)](ScreenRequest& request) {
      return build(std::get<Request>(request));
    };
  }

  // The screen the registered constructor builds; null when none is
  // registered for the request's type.
  [[nodiscard]] std::unique_ptr<ui::Screen> build(ScreenRequest& request) const;
  // Whether the request type at `request_index` of ScreenRequest has a constructor.
  [[nodiscard]] bool has(std::size_t request_index) const;

 private:
  template <class Request>
  static constexpr std::size_t index_of() {
    return alternative_index<Request>(static_cast<ScreenRequest::Base*>(nullptr));
  }
  template <class Request, class... Alternatives>
  static constexpr std::size_t alternative_index(std::variant<Alternatives...>* /*tag*/) {
    constexpr std::array<bool, sizeof...(Alternatives)> same{std::is_same_v<Request, Alternatives>...};
    for (std::size_t i = 0; i < same.size(); ++i) {
      if (same[i]) return i;
    }
    return same.size();
  }

  std::vector<std::function<std::unique_ptr<ui::Screen>(ScreenRequest&)>> constructors_ =
      std::vector<std::function<std::unique_ptr<ui::Screen>(ScreenRequest&)>>(
          std::variant_size_v<ScreenRequest>);
};

// Builds each request with the constructor registered for its type, and a
// placeholder of the request's kind for every type without one. It keeps
// every request it was given, in order, for tests and tools.
class PlaceholderScreenFactory final : public ScreenFactory, public ScreenRegistry {
 public:
  [[nodiscard]] std::unique_ptr<ui::Screen> make(ScreenRequest request) override;

  // Every request made so far, oldest first.
  [[nodiscard]] const std::vector<ScreenRequest>& requests() const { return requests_; }
  // The requests of one type, oldest first.
  template <class Request>
  [[nodiscard]] std::vector<const Request*> requests_of() const {
    std::vector<const Request*> found;
    for (const auto& request : requests_) {
      if (const auto* typed = std::get_if<Request>(&request)) found.push_back(typed);
    }
    return found;
  }
  void clear_requests() { requests_.clear(); }

 private:
  std::vector<ScreenRequest> requests_;
};

}  // namespace ferrow::ui
