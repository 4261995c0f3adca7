#pragma once

#include <mutex>
#include <unordered_set>

// The rule the packet protection callbacks rely on: a packet protection
// handle is used by one connection at a time (each connection runs on one
// strand), and its connection frees it only between uses. Debug builds check
// it, and abort with a message when a use of a handle overlaps another or a
// handle is freed during a use; release builds check nothing.
namespace ferrow::platform::quic {

class HandleUse {
 public:
#ifdef NDEBUG
  class Guard {};
  [[nodiscard]] Guard enter(const void*) { return {}; }
  void freed(const void*) {}
#else
  // Marks a handle in use while it lives.
  class Guard {
   public:
    Guard(HandleUse& use, const void* handle) : use_(use), handle_(handle) {}
    ~Guard() { use_.leave(handle_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    HandleUse& use_;
    const void* handle_;
  };
  [[nodiscard]] Guard enter(const void* handle);
  void freed(const void* handle);

 private:
  void leave(const void* handle);

  std::mutex mutex_;
  std::unordered_set<const void*> in_use_;
#endif
};

}  // namespace ferrow::platform::quic
