#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

// Compiled once for the many station tests: copying game messages is costly
// to instantiate.
namespace ferrow::test {

// The tags of the actions, in order.
std::vector<std::uint8_t> action_tags(const std::vector<ui::UiAction>& actions) {
  std::vector<std::uint8_t> tags;
  for (const auto& action : actions) tags.push_back(action.tag());
  return tags;
}

// The game messages among the actions, in order.
std::vector<proto::ClientMessage> game_messages(const std::vector<ui::UiAction>& actions) {
  std::vector<proto::ClientMessage> messages;
  for (const auto& action : actions) {
    if (const auto* send = action.get_if<ui::ui_action::SendGameMessage>())
      messages.push_back(proto::boxed(send->message));
  }
  return messages;
}

// The first text drawn with exactly this content.
std::optional<gfx::RecordingCanvas::Text> drawn_text(const gfx::RecordingCanvas& canvas,
                                                     std::string_view content) {
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.text == content) return text;
  }
  return std::nullopt;
}

}  // namespace ferrow::test
