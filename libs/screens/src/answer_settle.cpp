#include "ferrow/screens/answer_settle.hpp"

namespace ferrow::screens {
namespace {

// The keys a screen's content acts with: a press of one meant for the wait
// does nothing. Escape closes both alike; the arrows, Tab and the page keys
// only move what is highlighted.
bool acts_on_content(ui::InputActionKind kind) {
  using K = ui::InputActionKind;
  switch (kind) {
    case K::KeySpace:
    case K::KeyEnter:
    case K::KeyR:
    case K::KeyB:
    case K::KeyT:
    case K::KeyE:
    case K::KeyI:
    case K::KeyH:
    case K::KeyP:
    case K::KeyM:
    case K::KeyO:
    case K::KeyL:
    case K::KeyDelete:
    case K::KeyNine:
    case K::SlotKey:
    case K::WeaponKey: return true;
    default: return false;
  }
}

// The same keys as the window layer names them: the letters, the digits,
// Space, Enter and Delete.
bool acts_on_content(gfx::Key key) {
  using gfx::Key;
  if (key >= Key::A && key <= Key::Z) return true;
  if (key >= Key::Num0 && key <= Key::Num9) return true;
  return key == Key::Space || key == Key::Return || key == Key::Delete;
}

}  // namespace

void AnswerSettle::step(double now, bool waiting) {
  now_ = now;
  if (!waiting) {
    // A wait long enough for the player to press keys for it: what ended it
    // settles from here.
    if (waiting_since_ && now - *waiting_since_ >= kSettleSeconds) answered_at_ = now;
    waiting_since_.reset();
    return;
  }
  answered_at_.reset();
  if (!waiting_since_) waiting_since_ = now;
}

bool AnswerSettle::settling() const {
  if (!answered_at_) return false;
  const double shown_for = now_ - *answered_at_;
  return shown_for >= 0.0 && shown_for < kSettleSeconds;
}

bool AnswerSettle::admits(const ui::InputAction& action) const {
  return !settling() || !acts_on_content(action.kind);
}

bool AnswerSettle::admits_key(gfx::Key key) const {
  return !settling() || !acts_on_content(key);
}

}  // namespace ferrow::screens
