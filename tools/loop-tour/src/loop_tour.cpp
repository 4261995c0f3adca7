/*
 * Drives the client through a list of steps, one frame at a time. Call before_frame before the
 * client's frame to turn the current step's wishes into key, pointer and button events, and
 * after_frame once it has run to let go of one-frame presses and judge the step. The keys and the
 * button still held live here between frames, so a step states only what it wants now.
 */
#include "ferrow/tools/loop_tour.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace ferrow::tools::tour {

TourRunner::TourRunner(std::vector<TourStep> steps) : steps_(std::move(steps)) {}

// After a failure the index stays where it was, so this still names the step that failed.
std::string TourRunner::current() const {
  return index_ < steps_.size() ? steps_[index_].name : std::string("(done)");
}

void TourRunner::release_all(gfx::InputState& input) {
  for (const gfx::Key key : held_) input.release_key(key);
  held_.clear();
  if (left_held_) input.release_button(gfx::MouseButton::Left);
  left_held_ = false;
}

void TourRunner::before_frame(app::MainState& state, gfx::InputState& input, double now) {
  if (finished()) return;
  const TourStep& step = steps_[index_];
  // A negative start marks a step not yet begun, so `now` must not be negative. The first act of a
  // step sees frame 0.
  if (started_ < 0.0) {
    started_ = now;
    frames_ = 0;
  }
  // A step that reached its goal only lets the client run until its photo.
  if (reached_) {
    release_all(input);
    return;
  }
  FrameInput wanted = step.act ? step.act(state, StepClock{now - started_, frames_}) : FrameInput{};
  // Only differences are sent: with D and S held and only D wanted, S goes up and D gets no second
  // press. An empty answer lets go of both.
  for (const gfx::Key key : held_) {
    if (std::find(wanted.hold.begin(), wanted.hold.end(), key) == wanted.hold.end()) input.release_key(key);
  }
  for (const gfx::Key key : wanted.hold) {
    if (std::find(held_.begin(), held_.end(), key) == held_.end()) input.press_key(key);
  }
  held_ = std::move(wanted.hold);
  for (const gfx::Key key : wanted.press) input.press_key(key);
  pressed_ = std::move(wanted.press);
  if (wanted.pointer) input.move_pointer(*wanted.pointer);
  if (wanted.hold_left != left_held_) {
    if (wanted.hold_left) {
      input.press_button(gfx::MouseButton::Left);
    } else {
      input.release_button(gfx::MouseButton::Left);
    }
    left_held_ = wanted.hold_left;
  }
  if (wanted.click) {
    input.move_pointer(*wanted.click);
    input.press_button(gfx::MouseButton::Left);
    clicked_ = true;
  }
  for (const char32_t c : wanted.type) input.type(c);
  if (wanted.wheel != 0.0f) input.scroll(wanted.wheel);
  if (wanted.close_window) input.request_close();
}

std::optional<std::string> TourRunner::after_frame(app::MainState& state, gfx::InputState& input,
                                                   double now) {
  for (const gfx::Key key : pressed_) input.release_key(key);
  pressed_.clear();
  if (clicked_) input.release_button(gfx::MouseButton::Left);
  clicked_ = false;
  if (finished()) return std::nullopt;
  const TourStep& step = steps_[index_];
  ++frames_;
  // Failure is asked before the goal, so it wins when both hold in one frame.
  if (!reached_ && step.failure) {
    if (std::optional<std::string> failed = step.failure(state)) {
      release_all(input);
      failure_ = fmt::format("step \"{}\": {}", step.name, *failed);
      return std::nullopt;
    }
  }
  if (!reached_ && step.done && step.done(state)) {
    reached_ = now;
    release_all(input);
    if (step.note) notes_.push_back(step.note(state));
  }
  if (reached_) {
    if (step.photo && now - *reached_ < step.settle) return std::nullopt;
    std::optional<std::string> photo = step.photo;
    done_.push_back(step.name);
    ++index_;
    started_ = -1.0;
    reached_.reset();
    return photo;
  }
  // Checked last: a goal reached in the frame that passes the limit still counts, and settling is
  // not timed.
  if (now - started_ > step.time_limit) {
    release_all(input);
    failure_ = fmt::format("step \"{}\" did not reach its goal within {} s", step.name, step.time_limit);
  }
  return std::nullopt;
}

}  // namespace ferrow::tools::tour
