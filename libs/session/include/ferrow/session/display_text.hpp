#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrow::session {

// How many characters a text from a server keeps by default when a widget shows it.
inline constexpr std::size_t kDisplayTextScalars = 200;

// A text from a server made safe to keep and draw every frame: ill-formed UTF-8
// becomes U+FFFD, control characters (U+0000 to U+001F, U+007F to U+009F) become
// spaces, and a text of more than `max_scalars` characters is cut at a character
// boundary so that, with the "…" it then ends in, it is `max_scalars` long.
// Reads at most 4 × (max_scalars + 1) bytes of `text`.
[[nodiscard]] std::string bounded_display_text(std::string_view text,
                                               std::size_t max_scalars = kDisplayTextScalars);

}  // namespace ferrow::session
