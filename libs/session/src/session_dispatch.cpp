// What each server message does to the session's shared state and which
// client events it raises. Every handler takes, uses and releases one lock
// at a time and pushes its events after the last one is released.
#include <utility>

#include <algorithm>
#include <string>
#include <variant>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/instance_address.hpp"
#include "ferrow/session/server_texts.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow::session {

namespace {

namespace msg = proto::server_msg;

// What a refused action says when the server gave no reason.
constexpr std::string_view kRefusedWithoutReason = "The server refused the request";

// A notice of the session's own, whose title holds a server text: bounded
// again, since the words around the text make it longer.
ClientEvent toast(std::uint32_t kind, const DisplayText& title) {
  proto::Notification notification;
  notification.kind = wire::BoundedIndex<36>(kind);
  notification.title = title.str();
  // The empty second field is where a server's own notification passes its position.
  return ToastEvent{session::toast_event::Show{std::move(notification), std::nullopt}};
}

ClientEvent info(InfoEvent event) {
  return ClientEvent{std::move(event)};
}
ClientEvent menu(MenuEvent event) {
  return ClientEvent{std::move(event)};
}

// The screen a menu target opens before its menu state is shown, if any.
std::optional<MenuEvent> menu_screen_for(const proto::MenuTarget& target) {
  if (const auto* container = std::get_if<proto::menu_target::Container>(&target)) {
    return session::menu_event::PushLootScreen{container->entity_id};
  }
  if (const auto* pad = std::get_if<proto::menu_target::CargoPad>(&target)) {
    return session::menu_event::PushCargoPadScreen{pad->value};
  }
  if (const auto* pad = std::get_if<proto::menu_target::ExtractionPad>(&target)) {
    return session::menu_event::PushPadChoiceScreen{pad->value};
  }
  // Other targets open no screen first; only their menu state is sent.
  return std::nullopt;
}

// `Some("text")` with quotes and backslashes escaped, or `None`.
std::string optional_text_debug(const std::optional<std::string>& text) {
  if (!text) return "None";
  return fmt::format("Some({})", quoted_server_text(*text));
}

}  // namespace

// One overload per handled message, picked by std::visit in process_message. Each takes its
// message as an rvalue and may move parts out of it. The template below catches every alternative
// without an overload, so a new message type compiles and is dropped silently. A handler written
// to take a const reference would lose to the template, which matches an rvalue better.
struct SessionShared::Dispatch {
  SessionShared& shared;

  // Messages the session leaves alone: released without a trace.
  template <class Ignored>
  void operator()(Ignored&&) const {}

  void operator()(msg::InstanceJoined&& joined) const {
    // The banner and its visited regions belong to the instance left. They
    // are cleared here, in the order of the stream, rather than when the
    // frame thread takes up the join: a region the server reports right
    // after the join would otherwise be forgotten at once.
    bool another = false;
    // Comparing and storing happen under one lock. An empty optional differs from any id, so a
    // join with none recorded counts as another instance, while joining the same instance again
    // keeps the banner and the visited regions.
    shared.joined_instance_.write([&](std::optional<std::uint64_t>& last) {
      another = last != joined.instance_id;
      last = joined.instance_id;
    });
    if (another) shared.clear_region_banner();
    // The controller learns of the join before the event is pushed, so whoever takes the event
    // finds it already told. The snapshot pointer is not moved here, because the next line still
    // reads through it.
    shared.join_controller_.on_instance_joined(joined.instance_id, joined.snapshot);
    shared.push(session::client_event::InstanceJoined{*joined.snapshot, joined.instance_id});
  }

  // A keyframe always resolves, but a delta does so only on top of the current baseline, so
  // updates must be handled in the order of the stream. The baseline has already advanced when the
  // snapshot enters the history.
  void operator()(msg::WorldUpdate&& update) const {
    // resolve_snapshot logs why when a delta yields nothing.
    if (ResolvedSnapshot resolved = shared.resolve_snapshot(*update.value))
      shared.store_in_history(std::move(resolved));
  }

  void operator()(msg::InstancePlayerList&& list) const {
    shared.instance_players_.set(std::move(list.value));
  }

  void operator()(msg::StarterLoadoutReady&&) const {
    shared.push(session::client_event::StarterLoadoutReady{});
  }
  void operator()(msg::CustomLoadoutReady&&) const {
    shared.push(session::client_event::CustomLoadoutReady{});
  }
  void operator()(msg::CustomLoadoutFailed&& failed) const {
    shared.push(session::client_event::CustomLoadoutFailed{std::move(failed.value)});
  }

  // Only the newest Pings wait for an answer; a flood pushes the oldest out.
  void operator()(msg::Ping&& ping) const {
    bool cut = false;
    shared.pending_pings_.write([&](std::vector<std::uint64_t>& pings) {
      // The front is the oldest, so dropping it before the append keeps the list in arrival order
      // and within kMaxPongsPerFrame.
      if (pings.size() >= kMaxPongsPerFrame) {
        pings.erase(pings.begin());
        cut = true;
      }
      pings.push_back(ping.value);
    });
    // The flag carries the finding out of the lambda, so the warning is written with the lock
    // released.
    if (cut) shared.note_ping_flood();
  }
  // Timed when taken in, not when the frame thread gets to it.
  void operator()(msg::Pong&& pong) const {
    // The clock is read before the lock is taken, so waiting for the lock does not add to the
    // measured round trip.
    const ReceivedPong received{pong.value, shared.clock_()};
    shared.received_pongs_.write([&](std::vector<ReceivedPong>& pongs) {
      // The reverse of the Ping rule: once the list is full, the Pongs already waiting stay and
      // new ones are dropped.
      if (pongs.size() < kMaxWaitingPongs) pongs.push_back(received);
    });
  }

  // The mission messages touch no shared state; each becomes one info event.
  void operator()(msg::MissionUpdate&& update) const {
    shared.push(info(session::info_event::MissionUpdated{std::move(update)}));
  }
  void operator()(msg::MissionStepCompleted&& step) const {
    shared.push(info(
        session::info_event::MissionStepCompleted{std::move(step.text), step.step_index, step.mission_id}));
  }
  void operator()(msg::MissionCompleted&& completed) const {
    shared.push(info(session::info_event::MissionCompleted{completed.mission_id}));
  }
  void operator()(msg::MissionAbandoned&& abandoned) const {
    shared.push(info(session::info_event::MissionAbandoned{abandoned.mission}));
  }

  void operator()(msg::CraftingResult&& result) const {
    // The toast must be made before the next statement moves item_name away. A result without an
    // item name raises no toast, only the event with its message.
    if (result.item_name) shared.push(toast(kNotificationFabricated, "Fabricated: " + *result.item_name));
    shared.push(
        info(session::info_event::CraftingResult{std::move(result.item_name), std::move(result.message)}));
  }
  void operator()(msg::RecycleResult&& result) const {
    shared.push(
        info(session::info_event::RecycleResult{std::move(result.yields), std::move(result.message)}));
  }

  void operator()(msg::MenuStateUpdated&& update) const {
    // Two events in a fixed order: the screen must be open before the state meant for it arrives.
    if (auto screen = menu_screen_for(update.target)) shared.push(menu(std::move(*screen)));
    shared.push(menu(session::menu_event::MenuStateUpdated{std::move(update.state)}));
  }
  void operator()(msg::CloseMenu&&) const { shared.push(menu(session::menu_event::CloseMenu{})); }
  // An updated state settles the matter whatever the success flag says. Without one, both outcomes
  // ask for a menu refresh, and only a refusal sends a reason along.
  void operator()(msg::ActionResult&& result) const {
    if (result.updated_state) {
      shared.push(menu(session::menu_event::MenuStateUpdated{std::move(*result.updated_state)}));
      return;
    }
    if (result.success) {
      FERROW_LOG_REPEATS(Warn, kSessionTarget,
                         "ActionResult success but no updated_state - requesting menu refresh");
      shared.push(menu(session::menu_event::MenuRefreshNeeded{}));
      return;
    }
    FERROW_LOG_REPEATS(Warn, kSessionTarget,
                       fmt::format("ActionResult failed: {} - requesting menu refresh",
                                   optional_text_debug(result.message)));
    // A refusal says why, so that a screen waiting for the menu it asked for
    // shows that rather than wait on.
    const std::string_view reason =
        result.message && !result.message->empty() ? std::string_view(*result.message) : kRefusedWithoutReason;
    // An absent or empty message was replaced above by kRefusedWithoutReason, so the screen has
    // words to show for each refusal.
    shared.push(menu(session::menu_event::MenuRefreshNeeded{session::DisplayText(reason)}));
  }

  void operator()(msg::NotificationMessage&& notice) const {
    shared.push(ToastEvent{session::toast_event::Show{std::move(notice.notification), notice.position}});
  }

  void operator()(msg::RegionEntered&& entered) const {
    // The name is passed without a move because the event below takes the original. The result is
    // ignored on purpose: the event goes out for quiet entries and repeated visits too, which put
    // up no banner.
    shared.region_banner_.write([&](RegionBannerState& banner) {
      (void)banner.enter_region(entered.region_id, entered.name, entered.silent);
    });
    shared.push(
        info(session::info_event::RegionEntered{std::move(entered.name), entered.region_id, entered.silent}));
  }

  void operator()(msg::ChatMessage&& chat) const {
    shared.push(info(session::info_event::ChatReceived{
        std::move(chat.sender_name), std::move(chat.text), chat.value, chat.position,
        static_cast<std::uint8_t>(chat.channel.value()), chat.flag}));
  }
  void operator()(msg::Roster&& roster) const {
    shared.push(info(session::info_event::RosterUpdated{std::move(roster.value)}));
  }

  // Changes to tiles and world entities go straight to the join controller and raise no client
  // event.
  void operator()(proto::TileChanged&& change) const {
    shared.join_controller_.apply_tile_change(change.tile_idx, change.tile);
  }
  void operator()(msg::WorldEntityDelta&& delta) const {
    if (!shared.join_controller_.apply_world_entity_delta(delta.value)) {
      FERROW_LOG_REPEATS(Debug, kSessionTarget, "WorldEntityDelta not applied (world entities not available)",
                         {"delta", proto::debug_text(delta.value)});
    }
  }
  void operator()(msg::TileDamage&& damage) const {
    shared.join_controller_.record_tile_damage(damage.value);
  }

  void operator()(msg::PlayerDied&& died) const {
    FERROW_LOG_REPEATS(Info, kSessionTarget, "Received PlayerDied - pushing StartDeathTransition");
    shared.push(session::client_event::StartDeathTransition{std::move(died)});
  }
  void operator()(msg::PlayerExtracted&& extracted) const {
    shared.push(session::client_event::StartExtractionTransition{std::move(extracted)});
  }

  void operator()(proto::StreamMetadata&& metadata) const {
    // Read out before the call: arguments are evaluated in no fixed order, so reading the id
    // beside std::move(metadata) could come after the move. The chunk handler does the same.
    const std::uint64_t instance_id = metadata.instance_id;
    shared.join_controller_.on_metadata(instance_id, std::move(metadata));
    // New metadata starts a new stream, so the progress left by an earlier one is cleared together
    // with the phase change, under one lock.
    shared.join_progress_.write([](JoinProgress& progress) {
      progress.phase = kJoinPhaseStreaming;
      progress.progress = 0.0f;
      progress.chunks_received = 0;
    });
  }
  void operator()(proto::StreamChunk&& chunk) const {
    const std::uint64_t instance_id = chunk.instance_id;
    shared.join_controller_.on_chunk(instance_id, std::move(chunk));
    // Asked for after on_chunk, so that the counts take in this chunk. The controller is done with
    // before the progress lock is taken.
    const JoinStatus status = shared.join_controller_.status();
    // With 3 of 12 estimated chunks the fraction is 0.25. The total is an estimate and may be
    // passed, so 13 of 12 is capped at 1.0, and a total of zero gives 0.0 instead of a division by
    // zero.
    const float fraction =
        status.chunks_total_estimate == 0
            ? 0.0f
            : static_cast<float>(std::min(1.0, static_cast<double>(status.chunks_received_estimate) /
                                                   static_cast<double>(status.chunks_total_estimate)));
    shared.join_progress_.write([&](JoinProgress& progress) {
      progress.progress = fraction;
      progress.chunks_received = status.chunks_received_estimate;
    });
  }
  void operator()(msg::StreamingComplete&& complete) const {
    shared.join_controller_.on_streaming_complete(complete.instance_id);
    // The end of the stream does not by itself make the join ready. Unless the controller has
    // reached Ready, the progress keeps its phase and first_stream_pending stays as it was.
    if (shared.join_controller_.state().kind != JoinState::Kind::Ready) return;
    shared.join_progress_.write([](JoinProgress& progress) {
      progress.progress = 0.0f;
      progress.first_stream_pending = false;
      progress.phase = kJoinPhaseSettled;
    });
  }

  void operator()(msg::KickedFromHideout&& kicked) const {
    shared.push(info(session::info_event::KickedFromHideout{std::move(kicked.value)}));
  }

  // The party drop messages change no shared state; each one is passed on as a single event, in
  // stream order.
  void operator()(msg::PartyDropInitiated&& drop) const {
    FERROW_LOG_REPEATS(Warn, kSessionTarget, "Client received PartyDropInitiated from server");
    shared.push(session::client_event::PartyDropInitiated{std::move(drop)});
  }
  void operator()(msg::PartyDropMemberReady&& ready) const {
    shared.push(session::client_event::PartyDropMemberReady{ready.value});
  }
  void operator()(msg::PartyDropMemberLeft&& left) const {
    shared.push(session::client_event::PartyDropMemberLeft{left.value});
  }
  void operator()(msg::PartyDropCancelled&& cancelled) const {
    shared.push(session::client_event::PartyDropCancelled{std::move(cancelled.value)});
  }
  void operator()(msg::PartyDropLaunching&& launching) const {
    shared.push(session::client_event::PartyDropLaunching{launching.value});
  }

  void operator()(msg::PingPlaced&& ping) const { shared.push(info(session::info_event::PingPlaced{ping})); }

  // The fate of a player is told by a toast alone, with no event of its own kind.
  void operator()(msg::PlayerFate&& fate) const {
    if (fate.extracted) {
      shared.push(toast(kNotificationPlayerExtracted, fate.display_name + " extracted"));
    } else {
      shared.push(toast(kNotificationPlayerKilled, fate.display_name + " was killed"));
    }
  }

  void operator()(msg::ConnectToInstance&& connect) const {
    // The address is kept as sent, so it is judged here, where it enters.
    if (const Status usable = check_instance_address(connect.server_addr); !usable.ok()) {
      FERROW_LOG_REPEATS(
          Warn, kSessionTarget,
          fmt::format("Server requested instance transition refused: {}", usable.error().message()));
      // A refused address ends here: the reason is logged and no ConnectToInstance event is
      // pushed, so the token goes no further.
      return;
    }
    // The address is server text, so it is quoted and cut to length before it goes into the log
    // line.
    FERROW_LOG_REPEATS(
        Info, kSessionTarget,
        fmt::format("Server requested instance transition to {}", quoted_server_text(connect.server_addr)));
    // Address and label travel as one string with a bar between them: address A and label B become
    // "A|B". Code that takes the event apart depends on this order.
    shared.push(session::client_event::ConnectToInstance{connect.server_addr + "|" + connect.label,
                                                         std::move(connect.token)});
  }
};

// The message is taken by value, so the handlers can move out of it without touching anything the
// caller still holds.
void SessionShared::process_message(proto::ServerMessage message) {
  // Must come before the visit: the handlers copy and move texts into events and shared state
  // without checking their length again.
  bound_server_texts(message);
  std::visit(Dispatch{*this}, std::move(message));
}

}  // namespace ferrow::session
