#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {

// A notice card at the top right of the in-game screen.
struct ToastCard {
  std::string title;
  std::optional<std::string> body;
  float remaining = 0.0f;  // seconds left; a new card has 3
  float y = 0.0f;          // the top edge now
  float target_y = 0.0f;   // where the layout wants the top edge
  std::uint8_t kind = 0;   // the notice kind (0 to 35): the border colour
  // The last draw found no room for it clear of the controls on screen: it
  // waits, without ageing, until room appears.
  bool waiting = false;
  // A draw has shown it.
  bool seen = false;
};

inline constexpr std::size_t kToastCardCap = 6;
inline constexpr float kToastSeconds = 3.0f;
inline constexpr float kToastCardWidth = 320.0f;
// Where the first card of the stack stands when nothing else holds the top right.
inline constexpr float kToastStackTop = 50.0f;

// The stack of notice cards: each slides in from the top, lives three seconds with a
// short fade in and out and leaves. At most 6, oldest first (the oldest at the top).
class ToastCards {
 public:
  // Adds a card, dropping the oldest when 6 are held.
  void push(std::uint8_t kind, const session::DisplayText& title,
            const std::optional<session::DisplayText>& body = std::nullopt);
  // Adds a card with a title alone unless such a card is still held: a
  // refusal repeated while its card shows is said once.
  void push_once(std::uint8_t kind, const session::DisplayText& title);
  // Every card waits until the next draw: the screen they belong to was not
  // drawn, so none of them was seen.
  void hold();
  // The cards no draw has shown yet wait until one does: a card's time runs
  // from the frame that shows it.
  void hold_unseen();
  // Ages the cards that are not waiting, removes expired ones and slides the
  // rest toward their places.
  void update(float dt);
  // Where each card stands this frame in a window `sw` wide and `sh` high.
  // The cards stand together in one place, oldest at the top, each next one
  // below the one before: at the right, from `stack_top` (at least
  // kToastStackTop) down, as high as the whole stack meets no rectangle of
  // `controls` (what the player clicks on screen) and of `texts` (what the
  // player reads) and ends above the window's bottom edge; without room
  // there, in the next column to the left that has it, as long as a column
  // fits in the window. When no place clear of both holds them, the place
  // clear of the controls that covers the least text does. When no place holds them
  // all, the most cards, oldest first, that one place holds show there and
  // the later ones wait (none). While a card slides toward its place it stays
  // in the clear room its place lies in: below `stack_top` when that is lower
  // than kToastStackTop (something else holds the top right), and off every
  // rectangle its place keeps clear of.
  [[nodiscard]] std::vector<std::optional<gfx::Rect>> placements(float sw, float sh, float stack_top,
                                                                 std::span<const gfx::Rect> controls,
                                                                 std::span<const gfx::Rect> texts = {}) const;
  // Draws every card where `placements` puts it in the canvas's surface `sw`
  // wide; a card with no place waits, unaged, until a later draw finds it room.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, float sw, float stack_top = kToastStackTop,
            std::span<const gfx::Rect> controls = {}, std::span<const gfx::Rect> texts = {});

  [[nodiscard]] const std::deque<ToastCard>& cards() const { return cards_; }

 private:
  std::deque<ToastCard> cards_;
};

// The height of a card: its title and body wrapped with the UI font it is drawn with.
[[nodiscard]] float toast_card_height(const ToastCard& card);
// The card's border colour by notice kind.
[[nodiscard]] gfx::Color toast_border_colour(std::uint8_t kind);
// The card's opacity from its remaining time: fading in over 0.2 s, out over 0.3 s.
[[nodiscard]] float toast_card_alpha(float remaining);

}  // namespace ferrow::ui
