#include "ferrow/session/client_event_bus.hpp"
#include <utility>

#include <array>
#include <optional>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/lane_queue.hpp"
#include "ferrow/shared/log.hpp"

namespace ferrow::session {
namespace {

enum BusLane : std::size_t { kStateLane, kReplyLane, kChatLane, kFeedbackLane, kNoticeLane, kBusLaneCount };

constexpr std::array<Lane, kBusLaneCount> kBusLanes{{
    {ClientEventBus::kCapacity, LaneFull::KeepState},
    {ClientEventBus::kReplyCapacity, LaneFull::KeepState},
    {ClientEventBus::kChatCapacity, LaneFull::DropOldest},
    {ClientEventBus::kFeedbackCapacity, LaneFull::DropOldest},
    {ClientEventBus::kNoticeCapacity, LaneFull::DropOldest},
}};

// The replies' keys: one per menu state kind, one per other menu event and
// one per station result. A full reply lane holds more events than there are
// keys, so one of them is always superseded and a new reply always fits.
constexpr std::size_t kReplyKeys = proto::kMenuStateCount + kMenuEventNames.size() - 1 + 2;
static_assert(kReplyKeys < ClientEventBus::kReplyCapacity);

// The key of the events that supersede one another: of one kind (the event's
// alternative, and within a group the inner one) and, where a kind holds
// several things apart, of one of them (a menu state's kind, a mission).
std::uint32_t kind_key(std::size_t outer, std::size_t inner = 0, std::size_t which = 0) {
  constexpr unsigned kInnerShift = 8;
  constexpr unsigned kOuterShift = 16;
  return static_cast<std::uint32_t>(outer << kOuterShift | inner << kInnerShift | (which & 0xFFu));
}

Filing file_info(std::size_t outer, const InfoEvent& info) {
  namespace info_kind = session::info_event;
  const std::size_t inner = info.index();
  if (std::holds_alternative<info_kind::ChatReceived>(info) ||
      std::holds_alternative<info_kind::SocialChatReceived>(info)) {
    return {kChatLane, std::nullopt};
  }
  if (std::holds_alternative<info_kind::PingPlaced>(info)) return {kFeedbackLane, std::nullopt};
  if (std::holds_alternative<info_kind::CraftingResult>(info) ||
      std::holds_alternative<info_kind::RecycleResult>(info)) {
    return {kReplyLane, kind_key(outer, inner)};
  }
  if (const auto* mission = std::get_if<info_kind::MissionUpdated>(&info)) {
    return {kStateLane, kind_key(outer, inner, static_cast<std::size_t>(mission->mission.mission_id))};
  }
  // Each of these holds the whole of what it tells: the newest one is enough.
  if (std::holds_alternative<info_kind::RosterUpdated>(info) ||
      std::holds_alternative<info_kind::OnlinePlayerListReceived>(info) ||
      std::holds_alternative<info_kind::RegionEntered>(info)) {
    return {kStateLane, kind_key(outer, inner)};
  }
  return {kStateLane, std::nullopt};
}

Filing file_event(const ClientEvent& event) {
  const std::size_t outer = event.index();
  if (const auto* info = std::get_if<InfoEvent>(&event)) return file_info(outer, *info);
  if (std::holds_alternative<CombatFeedbackEvent>(event)) return {kFeedbackLane, std::nullopt};
  if (std::holds_alternative<ToastEvent>(event)) return {kNoticeLane, std::nullopt};
  if (const auto* menu = std::get_if<MenuEvent>(&event)) {
    const auto* updated = std::get_if<menu_event::MenuStateUpdated>(menu);
    return {kReplyLane, kind_key(outer, menu->index(), updated != nullptr ? updated->state.index() : 0)};
  }
  if (std::holds_alternative<client_event::PartyStateUpdated>(event)) return {kStateLane, kind_key(outer)};
  // A transition, a loadout answer, a party drop's step: each stands alone.
  return {kStateLane, std::nullopt};
}

}  // namespace

struct ClientEventBus::Lanes {
  LaneQueue<ClientEvent, kBusLaneCount> queue{kBusLanes, file_event};
};

ClientEventBus::ClientEventBus() : lanes_(std::make_unique<Lanes>()) {}
ClientEventBus::~ClientEventBus() = default;

void ClientEventBus::push(ClientEvent event) {
  std::optional<ClientEvent> dropped;
  {
    const std::lock_guard lock(mutex_);
    dropped = lanes_->queue.push(std::move(event));
    if (!dropped) return;
    ++dropped_;
  }
  // Said outside the lock, so that the frame's drain never waits on the log;
  // each kind dropped is a line of its own, with its own count.
  const std::string_view name = client_event_name(*dropped);
  FERROW_LOG_REPEATS_OF(Warn, kEventBusTarget, log::repeat_key(name),
                        fmt::format("ClientEventBus at capacity ({}), dropping event: {}",
                                    kBusLanes[file_event(*dropped).lane].capacity, name));
}  // a dropped event is released here

std::vector<ClientEvent> ClientEventBus::drain() {
  const std::lock_guard lock(mutex_);
  return lanes_->queue.drain();
}

std::uint64_t ClientEventBus::dropped() const {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace ferrow::session
