#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ferrow {

// A failure as a value: a chain of plain, sentence-case context texts.
// The chain reads outermost first, e.g. "Failed to read response: connection reset".
class Error {
 public:
  explicit Error(std::string message);

  // Adds an outer context text ("Failed to read response") around what is there.
  Error& context(std::string outer) &;
  Error&& context(std::string outer) &&;

  // The whole chain joined by ": ", outermost first.
  [[nodiscard]] std::string message() const;
  // The texts, outermost first.
  [[nodiscard]] const std::vector<std::string>& chain() const { return chain_; }
  // The innermost text: what actually went wrong.
  [[nodiscard]] const std::string& root_cause() const { return chain_.back(); }
  [[nodiscard]] const std::string& outermost() const { return chain_.front(); }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  std::vector<std::string> chain_;
};

// Ends the program with a message on standard error: for broken start-up
// invariants and states that must never happen. Never returns.
[[noreturn]] void fatal(std::string_view message);

}  // namespace ferrow
