/*
 * Assembles one frame's input for the world view from the session, the window input and the client
 * state, steps the view with it and stores a resulting output in the camera. The base position is
 * settled early because the death and extraction anchors copy it. State kept between calls does
 * the rest: the ids of open extraction points tell which ones are new, and an anchor stays put
 * until its recap is gone. A frame without a snapshot still steps the view, with the pod and
 * extraction lists emptied.
 */
#include "ferrow/game/game_loop/world_view_update.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/world_view_input.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow::game {
namespace {

// The outro phase that stands for "no outro".
constexpr std::uint8_t kNoOutroPhase = 2;

// The aim class of the held weapon: its optic (0 to 3); none without a
// weapon or a definition.
std::optional<std::uint8_t> weapon_aim_class(const proto::PlayerSnapshot& player) {
  if (!player.weapon_type) return std::nullopt;
  const ItemDef* def = item_def(*player.weapon_type);
  if (def == nullptr || def->weapon == nullptr) return std::nullopt;
  return def->weapon->optic;
}

// The anchor taken on the first frame `held` is true, kept while it stays true.
void hold_anchor(std::optional<Vec2>& anchor, bool held, Vec2 base) {
  if (!held) {
    anchor.reset();
  } else if (!anchor) {
    anchor = base;
  }
}

// Extraction points that opened since the last frame. `open_before` (the
// previous frame's open ids, sorted) becomes this frame's; `open_now` is the
// spare list it trades places with, so a steady frame allocates nothing.
void gather_opened_extractions(const session::WorldEntityStore* entities,
                               std::vector<std::uint64_t>& open_before, std::vector<std::uint64_t>& open_now,
                               std::vector<ShakeSource>& opened) {
  opened.clear();
  open_now.clear();
  if (entities != nullptr) {
    for (const proto::ExtractionPointRecord& point : entities->extraction_points) {
      if (!point.active) continue;
      // Recorded even when the cap below keeps the point out of `opened`, so a point left out is
      // not reported a frame later either.
      open_now.push_back(point.entity_id);
      // With 3 and 7 open before and 7 and 9 active now, only 9 is reported. When the earlier list
      // is empty, as after a frame without a snapshot, every active point counts as newly opened,
      // up to the cap.
      const bool was_open = std::binary_search(open_before.begin(), open_before.end(), point.entity_id);
      if (!was_open && opened.size() < ShakeBank::kMaxSourcesPerUpdate)
        opened.push_back({point.position, point.entity_id});
    }
    // The next call searches this list by halves, which needs it sorted.
    std::sort(open_now.begin(), open_now.end());
  }
  // Also runs for a null store, which leaves `open_before` empty.
  open_before.swap(open_now);
}

void gather_outro(const proto::PlayerSnapshot& player, WorldViewInput& in) {
  // Without an outro the fields stay as the caller set them, so the "no outro" phase has to be in
  // place before this call.
  if (!player.outro_state) return;
  const proto::OutroState& outro = *player.outro_state;
  in.outro_progress = outro.progress;
  in.outro_ticks = saturating_cast<std::uint32_t>(outro.lead_value);
  in.outro_no_wobble = outro.mode;
  in.outro_phase = outro.hold ? 1 : 0;
}

}  // namespace

void update_world_view(ClientState& state, const gfx::InputSnapshot& input, session::SessionControl& session,
                       float dt) {
  WorldViewScratch& scratch = state.view_scratch;
  const Vec2 screen{input.screen_w, input.screen_h};
  // Holding the pointer for the whole function keeps the snapshot alive while the helpers read
  // through references into it.
  const std::shared_ptr<const proto::WorldSnapshot> snapshot = session.current_snapshot();
  const std::optional<Vec2> render_position = session.local_render_position();

  WorldViewInput in;
  in.screen_size = screen;
  in.tile_size = {state.camera.scale_x, state.camera.scale_y};
  in.dt = dt;
  in.input_captured = state.screen_stack.any_captures_input();
  in.outro_phase = kNoOutroPhase;
  // The render position comes first, then the snapshot's; with neither, the view's last position
  // stands in so the base does not jump.
  in.base_position = render_position ? *render_position
                     : snapshot      ? snapshot->local_player.position
                                     : state.view.last_position();
  // May reset the movement mode in the client state, and has to come before the lead factor, which
  // depends on its result.
  in.aiming = aim_gate(snapshot.get(), state.movement_mode, in.input_captured);
  const AimPair pair = aim_pair(snapshot ? weapon_aim_class(snapshot->local_player) : std::nullopt);
  in.aim_view_scale = pair.view_scale;
  // The lead factor is neutral unless aiming, whereas the view scale above is passed on either
  // way.
  in.aim_lead_factor = in.aiming ? pair.lead_factor : 1.0f;
  in.pointer_offset = pointer_offset({input.pointer_x, input.pointer_y}, screen);

  if (snapshot) {
    gather_pods(*snapshot, scratch.landing_pods, in);
    gather_outro(snapshot->local_player, in);
    in.tremor_level = snapshot->local_player.suppression_stacks;
    const std::shared_ptr<const session::WorldEntityStore> entities = session.world_entities();
    gather_opened_extractions(entities.get(), state.view_open_extractions, scratch.open_extractions_now,
                              scratch.opened_extractions);
  } else {
    scratch.landing_pods.clear();
    scratch.opened_extractions.clear();
    state.view_open_extractions.clear();
    in.landing_pods = scratch.landing_pods;
  }
  in.extractions_entering_state_1 = scratch.opened_extractions;

  hold_anchor(scratch.death_anchor, state.instance_fsm.death_recap().has_value(), in.base_position);
  hold_anchor(scratch.extraction_anchor, state.instance_fsm.extraction_recap().has_value(), in.base_position);
  in.death_view_present = scratch.death_anchor.has_value();
  if (scratch.death_anchor) in.death_position = *scratch.death_anchor;
  in.extraction_anchor_present = scratch.extraction_anchor.has_value();
  if (scratch.extraction_anchor) in.extraction_position = *scratch.extraction_anchor;

  // Without an output the camera keeps its previous values.
  if (const std::optional<WorldViewOutput> output = state.view.step(in)) {
    store_world_view(state.camera, *output, screen);
  }
}

}  // namespace ferrow::game
