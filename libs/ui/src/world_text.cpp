/*
 * Turns chat lines and hits into short-lived texts at world positions. push_speech() and
 * add_hit_numbers() fill in a WorldText through make_text(), and both hand it to push(), which
 * bounds the list. update() then moves and ages every text by the same time step and drops those
 * that have run out. The list keeps the order of arrival, so its front is the oldest text.
 */
#include "ferrow/ui/world_text.hpp"
#include <utility>

#include <algorithm>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"

namespace ferrow::ui {
namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb kSpeechPlain{0.784f, 0.784f, 0.831f};
constexpr Rgb kSpeechStyled{0.902f, 0.784f, 0.196f};
constexpr float kSpeechSeconds = 3.5f;
// Rises are in position units per second and are added to y, so a negative one lowers y: over its
// 3.5 seconds a speech line moves by about -1.05.
constexpr float kSpeechRise = -0.3f;

constexpr Rgb kHealColour{0.314f, 0.863f, 0.392f};
constexpr Rgb kPlinkColour{0.68f, 0.72f, 0.76f};
constexpr float kNumberSeconds = 1.0f;
constexpr float kNumberRise = -0.8f;
constexpr float kPlinkSeconds = 0.4f;
constexpr float kPlinkRise = -3.0f;
constexpr std::uint8_t kHealKind = 8;
constexpr std::uint8_t kPlinkKind = 10;

// Damage number styles 2 to 7.
constexpr Rgb kStyleColours[] = {
    {0.784f, 0.314f, 0.314f}, {0.392f, 0.627f, 1.0f}, {0.4f, 0.4f, 0.4f},
    {0.9f, 0.1f, 0.1f},       {0.235f, 0.353f, 0.627f}, {0.471f, 0.471f, 0.565f},
};
// Subtracted from a style to index kStyleColours: style 5 takes entry 3, and style 7 the last one,
// entry 5.
constexpr std::uint8_t kFirstStyle = 2;

WorldText make_text(std::string text, Rgb colour, float x, float y, float seconds, float rise) {
  WorldText out;
  out.text = std::move(text);
  out.x = x;
  out.y = y;
  out.r = colour.r;
  out.g = colour.g;
  out.b = colour.b;
  out.remaining = seconds;
  out.lifetime = seconds;
  out.rise = rise;
  return out;
}

// The number style of a plain hit: damage the local player took (styles 6, 7, 5 by
// tone) or any other hit (3, 4, 2).
std::uint8_t number_style(const proto::DamageNumberSnapshot& hit, bool taken_by_local) {
  switch (hit.tone) {
    case proto::DamageTone::Blue:
      return taken_by_local ? 6 : 3;
    case proto::DamageTone::Grey:
      return taken_by_local ? 7 : 4;
    case proto::DamageTone::Red:
      break;
  }
  // Red leaves the switch and ends here. Every result lies between 2 and 7, the range
  // kStyleColours covers.
  return taken_by_local ? 5 : 2;
}

// Steps back from `at` to the first byte of the character it falls in, so a cut there splits none.
// With a two-byte character at bytes 4 and 5, a cut at 5 becomes 4 and leaves the whole character
// out.
std::size_t character_start(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) --at;
  return at;
}

}  // namespace

std::span<const proto::DamageNumberSnapshot> newest_hits(std::span<const proto::DamageNumberSnapshot> hits) {
  // last() needs a count no larger than the span, hence the min; a shorter list comes back whole.
  return hits.last(std::min(hits.size(), kHitEventsRead));
}

void WorldTexts::push(WorldText text) {
  if (texts_.size() >= kWorldTextCap) texts_.pop_front();
  texts_.push_back(std::move(text));
}

void WorldTexts::push_speech(const session::DisplayText& name, const session::DisplayText& message,
                             std::uint8_t style, float x, float y) {
  const std::string speaker = session::shortened_display_text(name, kPlayerNameScalars);
  const std::string_view said = message;
  std::string text;
  if (said.size() <= kSpeechWholeBytes) {
    text = fmt::format("{}: {}", speaker, said);
  } else {
    const std::string_view cut = said.substr(0, character_start(said, kSpeechCutBytes));
    text = fmt::format("{}: {}...", speaker, cut);
  }
  WorldText speech = make_text(std::move(text), style == 0 ? kSpeechPlain : kSpeechStyled, x, y, kSpeechSeconds,
                               kSpeechRise);
  speech.always_visible = true;
  speech.kind = style;
  push(std::move(speech));
}

void WorldTexts::add_hit_numbers(std::span<const proto::DamageNumberSnapshot> hits, std::uint64_t local_id,
                                 std::uint32_t tick) {
  // Hits of one tick are added once, however often they are handed in; any other tick, even a
  // lower one, counts as new.
  if (last_tick_ == tick) return;
  last_tick_ = tick;
  for (const proto::DamageNumberSnapshot& hit : newest_hits(hits)) {
    const bool by_local = hit.source_id == local_id;
    const bool on_local = hit.target_id == local_id;
    const float x = hit.position.x;
    const float y = hit.position.y;
    WorldText number;
    switch (hit.style) {
      case proto::DamageStyle::Plus:
        number = make_text(fmt::format("+{}", hit.amount), kHealColour, x, y, kNumberSeconds, kNumberRise);
        number.kind = kHealKind;
        break;
      case proto::DamageStyle::Plink:
        number = make_text("PLINK!", kPlinkColour, x, y, kPlinkSeconds, kPlinkRise);
        number.kind = kPlinkKind;
        break;
      case proto::DamageStyle::Plain0:
      case proto::DamageStyle::Plain1:
      case proto::DamageStyle::Plain2: {
        // A hit the local player deals to themselves is not counted as taken, so it gets a style
        // from 2 to 4.
        const std::uint8_t style = number_style(hit, on_local && !by_local);
        number = make_text(fmt::format("{}", hit.amount), kStyleColours[style - kFirstStyle], x, y, kNumberSeconds,
                           kNumberRise);
        number.kind = style;
        break;
      }
    }
    number.always_visible = on_local || by_local;
    push(std::move(number));
  }
}

void WorldTexts::update(float dt) {
  for (WorldText& text : texts_) {
    text.remaining -= dt;
    text.y += text.rise * dt;
  }
  std::erase_if(texts_, [](const WorldText& text) { return text.remaining <= 0.0f; });
}

}  // namespace ferrow::ui
