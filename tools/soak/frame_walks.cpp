/*
 * Builds one text line of container sizes from the client's live state, reading it without
 * changing it. The game screen's counts come first, and the world entity store's are appended when
 * the session has a store. A state with no game screen at the bottom of the stack gives a short
 * line instead.
 */
#include "frame_walks.hpp"

#include <fmt/format.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/session/world_entity_store.hpp"

#include "client_main.hpp"

namespace ferrow::tools::soak {

std::string frame_walks_line(const app::MainState& state, double minute) {
  const std::string head = fmt::format("soak: minute {:.1f}: the frame walks", minute);
  const ui::ScreenStack& stack = state.client->screen_stack;
  // The size is tested before at(0) is called, and the cast gives null when the bottom screen is
  // of another type, such as a loading gate.
  const auto* game = stack.size() == 0 ? nullptr : dynamic_cast<const game::GameScreen*>(&stack.at(0));
  if (game == nullptr) return head + " no game screen";
  std::string line = fmt::format(
      "{} explored {} (log {}), chat {}, notices {}, world texts {}, timed lights {}, tracers {}, "
      "effects {}+{}, light cells {} (buckets {}), lit levels {}, glows {}, bars {}, vehicle timers {}, "
      "emitter visuals {}, regions {}, pings {}",
      head, game->explored_tiles.count(), game->explored_tiles.log_mark(), game->chat.lines().size(),
      game->toast_cards.cards().size(), game->world_texts.texts().size(),
      game->timed_lights.borrow()->lights.lights().size(), game->tracers.borrow()->tracers.size(),
      game->effect_items_base.borrow()->size(), game->effect_items_upper.borrow()->size(),
      game->dynamic_lights.size(), game->dynamic_lights.bucket_count(), game->dynamic_light_levels.size(),
      game->glow_levels.size(), game->bar_progress.borrow()->size(), game->effect_elapsed.borrow()->size(),
      game->emitter_visuals.borrow()->size(), game->revealed_regions.size(), game->ping_list.size());
  // The shared pointer keeps the store alive while its sizes are read; a null one leaves this part
  // of the line out.
  if (const std::shared_ptr<const session::WorldEntityStore> store = state.session->world_entities()) {
    line += fmt::format("; store: props {}, corpses {}, lights {}, points {}, containers {}, doors {}",
                        store->props.size(), store->corpses.size(), store->all_lights.size(),
                        store->point_entities.size(), store->containers.size(), store->doors.size());
  }
  return line;
}

}  // namespace ferrow::tools::soak
