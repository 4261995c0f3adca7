#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::ui {

// A player of the instance as the in-game screen lists them.
struct InstancePlayer {
  std::string name;
  std::uint64_t id = 0;
  bool alive = true;
};

struct MemberHealth {
  float health = 0.0f;
  float maximum = 0.0f;
};
// Player id → health, for the party members whose health the client knows.
using PartyHealthMap = std::unordered_map<std::uint64_t, MemberHealth>;

// What the players panel lists, as the game screen passes it each frame.
struct PlayersPanelInput {
  std::span<const InstancePlayer> players;
  const proto::PartyState* party = nullptr;  // null without a party
  std::span<const proto::PendingInvite> invites;
  std::uint64_t local_id = 0;
  const PartyHealthMap* health = nullptr;  // null: no health known
};

// A selectable row of the panel: another player of the instance, or a pending invite.
struct PanelRow {
  enum class Kind : std::uint8_t { Player, Invite };
  Kind kind = Kind::Player;
  std::uint64_t id = 0;
  friend bool operator==(const PanelRow&, const PanelRow&) = default;
};

// Where the panel's parts lie for a panel top: the one layout both the drawing and
// the hit test use.
struct PlayersPanelLayout {
  struct Row {
    PanelRow row;
    std::size_t source = 0;  // the index in the players or the invites
    float top = 0.0f;        // 18 pixels high
    bool selected = false;   // the hint line lies under it
  };
  float height = 0.0f;
  std::optional<float> party_top;    // the section's first baseline cursor
  std::optional<float> players_top;  // likewise for OTHER PLAYERS
  std::optional<float> invites_top;  // likewise for PENDING INVITES
  std::vector<float> member_tops;    // one per party member, in the party's order
  std::vector<Row> rows;             // Player rows, then Invite rows
  std::optional<float> hint_top;     // the hint line under the selected row
  float footer_top = 0.0f;
};

inline constexpr float kPlayersPanelX = 10.0f;
// The top of the players panel (left) and of the party list (right) on the game screen.
inline constexpr float kPlayersPanelTop = 100.0f;
inline constexpr float kPlayersPanelWidth = 260.0f;
inline constexpr float kPanelRowHeight = 18.0f;

// The list of instance players and invites at the left of the in-game screen, through
// which the player picks someone to invite. The game screen drives `open`, the
// navigation and the idle timeout.
struct PlayersPanel {
  std::uint64_t selected = 0;  // an index into rows()
  float idle_time = 0.0f;
  bool open = false;

  // The selectable rows: every instance player who is neither the local player nor a
  // party member, in list order, then every pending invite.
  [[nodiscard]] static std::vector<PanelRow> rows(const PlayersPanelInput& input);
  // Keeps `selected` on a row after the list shrank (0 when there are none).
  void clamp_selected(std::size_t row_count);
  // The panel's layout with its top at `top`.
  [[nodiscard]] PlayersPanelLayout layout(const PlayersPanelInput& input, float top) const;
  // The player whose drawn row holds `pointer`; none off the rows, on the hint line,
  // on an invite or while closed.
  [[nodiscard]] std::optional<std::uint64_t> hit_test(const PlayersPanelInput& input, gfx::Point pointer,
                                                      float top) const;
  // Draws the panel while open.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, float top, const PlayersPanelInput& input) const;
};

// The party list at the top right: members with their colours and states, and the
// social connection's dot. It reaches further left when a name, with " (You)"
// after the local player's, needs the room.
void draw_party_status(gfx::Canvas& canvas, const gfx::Font& font, float sw, float top,
                       const proto::PartyState& party, std::uint64_t local_id, const PartyHealthMap* health,
                       session::SocialStatus status);

// The bottom edge of the party list that draw_party_status draws at `top`, its
// plate included.
[[nodiscard]] float party_status_bottom(float top, const proto::PartyState& party);

// A party member's stable index: 0 for the leader, then 1 + the rank of the id among
// the other members' ids; none for a non-member.
[[nodiscard]] std::optional<std::size_t> party_member_index(const proto::PartyState& party,
                                                            std::uint64_t player_id);
// The colour slot of a party index, for markers, pings, names and the status list.
[[nodiscard]] constexpr std::size_t party_colour_slot(std::size_t index) {
  return index % 4;
}
[[nodiscard]] gfx::Color party_colour(std::size_t slot);

// The first quick slot holding a healing item (kinds 115 to 118) with a quantity,
// and its hot-key digit ('3' for slot 0 to '8' for slot 5).
struct MedicalQuickSlot {
  std::size_t slot = 0;
  char key = '3';
  friend bool operator==(const MedicalQuickSlot&, const MedicalQuickSlot&) = default;
};
[[nodiscard]] std::optional<MedicalQuickSlot> first_medical_quick_slot(const proto::QuickSlots& slots);

}  // namespace ferrow::ui
