#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "ferrow/platform/quic/async_signal.hpp"

namespace ferrow::platform::quic {

// What became of an item handed to a channel.
enum class Sent : std::uint8_t {
  Queued,
  Full,          // the channel held its capacity: the item is dropped
  ReceiverGone,  // the item is dropped
};

namespace detail {

template <class T>
struct ChannelState {
  ChannelState(std::shared_ptr<AsyncSignal> receiver_signal, std::size_t most)
      : signal(std::move(receiver_signal)), capacity(most == 0 ? 1 : most) {}

  std::mutex mutex;
  std::deque<T> items;
  std::size_t senders = 0;
  bool receiver_gone = false;
  // Lives on the receiver's strand; wakes the receiving coroutine.
  std::shared_ptr<AsyncSignal> signal;
  // Items queued at most: a receiver that stops taking them (its peer stopped
  // reading) never makes the senders' memory grow without end.
  std::size_t capacity;

  void wake_receiver() {
    asio::post(signal->strand(), [signal = signal] { signal->notify_all(); });
  }
};

}  // namespace detail

template <class T>
class ChannelReceiver;

// The sending end of a FIFO channel that holds a bounded number of items:
// usable from any thread, never waits (an item that finds the channel full is
// dropped). Copies are further senders; when the last one is gone, the
// receiver sees the end of the channel once it has taken what was queued.
template <class T>
class ChannelSender {
 public:
  ChannelSender() = default;
  ChannelSender(const ChannelSender& other) : state_(other.state_) { attach(); }
  ChannelSender& operator=(const ChannelSender& other) {
    if (this != &other) {
      detach();
      state_ = other.state_;
      attach();
    }
    return *this;
  }
  ChannelSender(ChannelSender&& other) noexcept : state_(std::move(other.state_)) {}
  ChannelSender& operator=(ChannelSender&& other) noexcept {
    if (this != &other) {
      detach();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~ChannelSender() { detach(); }

  // Queues `item`, unless the channel is full or the receiver is gone.
  Sent send(T item) {
    if (!state_) return Sent::ReceiverGone;
    {
      const std::lock_guard lock(state_->mutex);
      if (state_->receiver_gone) return Sent::ReceiverGone;
      if (state_->items.size() >= state_->capacity) return Sent::Full;
      state_->items.push_back(std::move(item));
    }
    state_->wake_receiver();
    return Sent::Queued;
  }

  // Gives up this sender now (as its destruction would).
  void reset() { detach(); }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel(std::shared_ptr<AsyncSignal> signal,
                                                                      std::size_t capacity);

  explicit ChannelSender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    attach();
  }

  void attach() {
    if (!state_) return;
    const std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void detach() {
    if (!state_) return;
    bool last = false;
    {
      const std::lock_guard lock(state_->mutex);
      last = --state_->senders == 0;
    }
    if (last) state_->wake_receiver();
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// The receiving end: one coroutine on the channel's strand takes the items.
// Dropping it discards what is queued and makes further sends fail.
template <class T>
class ChannelReceiver {
 public:
  ChannelReceiver(ChannelReceiver&&) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&&) noexcept = default;
  ChannelReceiver(const ChannelReceiver&) = delete;
  ChannelReceiver& operator=(const ChannelReceiver&) = delete;
  ~ChannelReceiver() {
    if (!state_) return;
    const std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    state_->items.clear();
  }

  // The next item in queueing order, or nothing once every sender is gone and
  // the queue is empty, or once `give_up()` holds (checked at every wake-up
  // of the signal). Must run on the signal's strand.
  template <class GiveUp>
  asio::awaitable<std::optional<T>> receive(GiveUp give_up) {
    for (;;) {
      {
        const std::lock_guard lock(state_->mutex);
        if (!state_->items.empty()) {
          std::optional<T> item(std::move(state_->items.front()));
          state_->items.pop_front();
          co_return item;
        }
        if (state_->senders == 0) co_return std::nullopt;
      }
      if (give_up()) co_return std::nullopt;
      co_await state_->signal->wait();
    }
  }
  asio::awaitable<std::optional<T>> receive() {
    return receive([] { return false; });
  }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel(std::shared_ptr<AsyncSignal> signal,
                                                                      std::size_t capacity);

  explicit ChannelReceiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A new channel of at most `capacity` items (at least one) whose receiver
// waits on `signal` (and runs on its strand); the signal may be shared with
// other waiters, such as a connection's.
template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel(std::shared_ptr<AsyncSignal> signal,
                                                             std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(std::move(signal), capacity);
  return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace ferrow::platform::quic
