/*
 * Builds error texts by layering context around a first cause, and ends the process when an error
 * cannot be handled. An Error holds its parts outermost first: the constructor stores the cause,
 * each context call puts a wider description in front, and message joins them for display. fatal
 * stands apart from that chain and does not return.
 */
#include "ferrow/shared/error.hpp"

#include <cstdio>
#include <cstdlib>

namespace ferrow {

Error::Error(std::string message) {
  chain_.push_back(std::move(message));
}

Error& Error::context(std::string outer) & {
  // Inserting at the front keeps the widest context first: "bad digit" given the context "slot 3"
  // and then "load save" reads "load save: slot 3: bad digit".
  chain_.insert(chain_.begin(), std::move(outer));
  return *this;
}

Error&& Error::context(std::string outer) && {
  chain_.insert(chain_.begin(), std::move(outer));
  // This refers to the same object, not a new one, so a chain started on a temporary must be moved
  // or copied into a value before the full expression ends.
  return std::move(*this);
}

std::string Error::message() const {
  std::string text;
  for (const auto& part : chain_) {
    // The separator depends on text gathered so far, not on position, so empty parts at the front
    // leave no leading ": ".
    if (!text.empty()) text += ": ";
    text += part;
  }
  return text;
}

void fatal(std::string_view message) {
  // Pending standard output goes out first because abort need not flush it, and so that it comes
  // before the final message.
  std::fflush(stdout);
  // A string_view need not end in a null character, so the precision limits how many characters
  // are read.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace ferrow
