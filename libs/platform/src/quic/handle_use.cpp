/*
 * Keeps the handles in use in a set under a mutex: enter adds one and returns a Guard whose
 * destructor removes it through leave, while freed only checks the set.
 */
#include "handle_use.hpp"

#ifndef NDEBUG

#include <cstdio>
#include <cstdlib>

namespace ferrow::platform::quic {
namespace {

[[noreturn]] void broken(const char* what, const void* handle) {
  std::fprintf(stderr, "QUIC packet protection: handle %p %s\n", handle, what);
  std::abort();
}

}  // namespace

HandleUse::Guard HandleUse::enter(const void* handle) {
  {
    const std::lock_guard lock(mutex_);
    // insert reports false for a handle already present, so a nested use on one thread aborts too.
    if (!in_use_.insert(handle).second) broken("used by two connections at once", handle);
  }
  return Guard(*this, handle);
}

void HandleUse::freed(const void* handle) {
  const std::lock_guard lock(mutex_);
  if (in_use_.contains(handle)) broken("freed while in use", handle);
}

void HandleUse::leave(const void* handle) {
  const std::lock_guard lock(mutex_);
  in_use_.erase(handle);
}

}  // namespace ferrow::platform::quic

#endif
