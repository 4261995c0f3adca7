#pragma once

#include <utility>

#include <memory>
#include <mutex>
#include <optional>

// A channel that carries at most one message from a worker thread to the
// thread that polls it. Sending never blocks; a message whose receiver is gone
// is dropped; a sender dropped without sending shows as a closed, empty channel.
namespace ferrow::update {

enum class PollState : std::uint8_t { Empty, Closed, Ready };

template <class T>
struct Polled {
  PollState state = PollState::Empty;
  std::optional<T> value;  // with Ready
};

template <class T>
class OneShot {
  struct State {
    std::mutex mutex;
    std::optional<T> value;
    bool taken = false;
    bool sender_gone = false;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&&) noexcept = default;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() {
      if (!state_) return;
      const std::lock_guard lock(state_->mutex);
      state_->sender_gone = true;
    }

    // The first message is kept; a second one is dropped.
    void send(T value) {
      const std::lock_guard lock(state_->mutex);
      if (!state_->value && !state_->taken) state_->value = std::move(value);
    }

   private:
    std::shared_ptr<State> state_;
  };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Never blocks: the message when it is there, else whether a message can still come.
    Polled<T> try_receive() {
      const std::lock_guard lock(state_->mutex);
      if (state_->value) {
        Polled<T> polled{PollState::Ready, std::move(state_->value)};
        state_->value.reset();
        state_->taken = true;
        return polled;
      }
      return Polled<T>{state_->sender_gone ? PollState::Closed : PollState::Empty, std::nullopt};
    }

   private:
    std::shared_ptr<State> state_;
  };

  static std::pair<Sender, Receiver> make() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }
};

}  // namespace ferrow::update
