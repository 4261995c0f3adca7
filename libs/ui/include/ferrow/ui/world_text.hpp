#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/proto/world_records.hpp"

namespace ferrow::ui {

// A text floating over the world at a world position: speech or a hit number.
struct WorldText {
  std::string text;
  float x = 0.0f;
  float y = 0.0f;
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float remaining = 0.0f;  // seconds left
  float lifetime = 0.0f;   // seconds in all; the drawer fades by remaining / lifetime
  float rise = 0.0f;       // world units per second added to y (negative rises)
  bool always_visible = false;  // false: shown only where the local player can see
  // 0 or 1 speech (its style flag), 2 to 7 damage number styles, 8 healing, 10 "PLINK!".
  std::uint8_t kind = 0;
};

inline constexpr std::size_t kWorldTextCap = 64;
// Hit numbers are made from this many of a snapshot's newest hit events at most.
inline constexpr std::size_t kHitEventsRead = 64;
// Speech longer than this many bytes is cut to kSpeechCutBytes and "...".
inline constexpr std::size_t kSpeechWholeBytes = 40;
inline constexpr std::size_t kSpeechCutBytes = 37;
inline constexpr std::size_t kPlayerNameScalars = 32;

// The world texts the in-game screen ages every frame: at most 64, oldest first.
class WorldTexts {
 public:
  // Appends a text, dropping the oldest when 64 are held.
  void push(WorldText text);
  // The speech of a chat message over its speaker for 3.5 s; `style` is the
  // message's style flag (0 or 1).
  void push_speech(const session::DisplayText& name, const session::DisplayText& message, std::uint8_t style,
                   float x, float y);
  // The hit numbers of one server tick; a tick already counted adds nothing.
  void add_hit_numbers(std::span<const proto::DamageNumberSnapshot> hits, std::uint64_t local_id,
                       std::uint32_t tick);
  // Ages and raises the texts; expired ones leave, the others keep their order.
  void update(float dt);

  [[nodiscard]] const std::deque<WorldText>& texts() const { return texts_; }
  [[nodiscard]] std::optional<std::uint32_t> last_tick() const { return last_tick_; }

 private:
  std::deque<WorldText> texts_;
  std::optional<std::uint32_t> last_tick_;
};

// The hit events a snapshot's numbers and markers are made from: its newest 64.
[[nodiscard]] std::span<const proto::DamageNumberSnapshot> newest_hits(
    std::span<const proto::DamageNumberSnapshot> hits);

}  // namespace ferrow::ui
