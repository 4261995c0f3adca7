#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/gfx/types.hpp"

// A check of what one recorded frame shows a player: texts printed over texts,
// texts struck through by rules, controls outside what holds them or over each
// other, drawing outside the window, lists that hide entries without telling
// or stop short of their room, key hints broken inside a "key: word" pair.
// It reads the frame's commands, the region notes the widgets made (panels,
// buttons, lists...) and the font's measurements.
namespace ferrow::gfx {

enum class LayoutFault : std::uint8_t {
  TextOverText = 1,  // two texts whose ink overlaps
  TextCrossed,       // a text crossed by a border, rule or outline of another element
  OutsideHolder,     // a text or control reaching outside the panel, button, field or row that holds it
  ControlsOverlap,   // two buttons, fields, tabs or list rows over each other
  OutsideWindow,     // anything drawn outside the window
  HiddenEntries,     // a list that holds more than it shows, without a cue
  GridCut,           // an item grid that must show whole hides cells
  BelowHolder,       // a text under the bottom of the panel it is drawn in, or of the window
  Undeclared,        // a screen that draws but notes none of its panels, lists or controls
  FaintOnWorld,      // a text over the world that some floor under it would leave unreadable
  ShortList,         // a list that hides entries while its box has room for one more of its rows
  LoneHeading,       // a list that hides entries and ends on one line alone below its last row (a heading)
  SplitHint,         // a key hint whose line breaks inside a "key: word" pair
};

[[nodiscard]] std::string_view layout_fault_name(LayoutFault fault);

struct LayoutFinding {
  LayoutFault fault = LayoutFault::TextOverText;
  std::string first;  // what is at fault: `text "Submit"`, `button`, `list (28 hidden)`
  Rect first_rect;
  std::string second;  // what it meets: the other text, the rule, the holder, the window
  Rect second_rect;

  friend bool operator==(const LayoutFinding&, const LayoutFinding&) = default;
};

// One line: the fault's name, both elements and their rectangles.
[[nodiscard]] std::string describe(const LayoutFinding& finding);

// The findings of the frame recorded in `frame` for a window of `window` logical
// size, in a stable order. Texts are measured with the font of `fonts` whose face
// they were drawn with; a text in another font is not checked. Draws into
// off-screen targets are not part of the frame.
//
// What counts as seen: an opaque fill, or a veil of alpha 0.7 or more over the
// whole window (a modal dialog's dim), hides what was drawn before it, so an
// element that such a later fill covers wholly is not checked. A panel, dialog or tooltip drawn later is a
// box over what came before: where its opaque fill hides an earlier element, the box's own contents do not
// meet that element. A text drawn again within two pixels of itself (a shadow), or a part of it drawn over it
// in another colour, does not overlap it. What a scene region (the world under the interface) or a pointer
// mark holds is not checked; their opaque fills still hide what was drawn before them.
//
// Whatever the regions, a text whose ink runs under the bottom of the panel,
// dialog or tooltip it is drawn in, or under the window's bottom, is a finding:
// a row or list that reaches out of its panel does not carry its texts with it,
// and a scene does not hide what it writes past the window.
//
// A text drawn over a scene (the world), with no opaque fill between the two,
// shows whatever floor lies under it through the fills it stands on: in its
// full colour (a text that fades or pulses does so by design) it must keep a
// contrast of kWorldTextContrast to what is under it on every floor from black
// to white, so it needs a plate dark (or light) enough under it. Its shadow,
// drawn under it within two pixels, is not a text of its own.
//
// A list that hides entries fills its box: the rows it shows, its cue lines
// ("  ...") and its own texts leave less than one row's pitch free in it, and
// it never ends on one line of its own below its last row (a section's heading
// whose entries it does not show). A key hint ("Up/Down: Item | Esc: Close")
// set on several lines of one size and colour breaks only between pairs: no
// line ends on a key ("E/Esc:") and none begins with a word without its key.
//
// With `regions_required`, each screen (a Screen region, or the whole frame
// outside any) that draws something but notes no panel, dialog, tooltip,
// control or list is a finding too: its texts and lists could not be checked.
// The contrast ratio (the sRGB relative luminances' (L1 + 0.05) / (L2 + 0.05))
// a text over the world keeps on any floor. The HUD's darkest colours (its warning
// red) reach about 3 even on an opaque panel; a text the floor washes out falls
// to 1 to 2.
inline constexpr float kWorldTextContrast = 2.5f;

struct LayoutRules {
  bool regions_required = false;
};

[[nodiscard]] std::vector<LayoutFinding> check_layout(const RecordingCanvas& frame, Point window,
                                                      std::span<const Font> fonts, LayoutRules rules = {});

}  // namespace ferrow::gfx
