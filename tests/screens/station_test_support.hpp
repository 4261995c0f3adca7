#pragma once

// Reading what station screens queued and drew.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

// The tags of the actions, in order.
std::vector<std::uint8_t> action_tags(const std::vector<ui::UiAction>& actions);

// The game messages among the actions, in order.
std::vector<proto::ClientMessage> game_messages(const std::vector<ui::UiAction>& actions);

// The first text drawn with exactly this content.
std::optional<gfx::RecordingCanvas::Text> drawn_text(const gfx::RecordingCanvas& canvas,
                                                     std::string_view content);

inline constexpr std::uint8_t kSendTag = 0;
inline constexpr std::uint8_t kCloseTag = 13;

}  // namespace ferrow::test
