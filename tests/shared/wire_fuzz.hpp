#pragma once

// The decoder fuzz tests' bounded mutation loop over valid bodies: every
// decoder must either fail with an error or return a value that encodes,
// decodes and renders stably, without touching memory it does not own (the
// sanitizers watch) and without reserving memory from a declared count. Each
// message family's test is a unit of its own.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

namespace ferrow::wire::fuzz_test {

using Body = std::vector<std::uint8_t>;

// Mutations per decoder. FERROW_FUZZ_ITERATIONS asks for a longer run, which
// then has no time budget.
constexpr int kDefaultIterations = 6000;
// Without it the loop stops early past this budget, so a slow machine stays quick.
constexpr std::chrono::seconds kTimeBudget{4};

inline const char* requested_iterations() {
  return std::getenv("FERROW_FUZZ_ITERATIONS");
}

inline int iterations() {
  const char* text = requested_iterations();
  return text != nullptr ? std::max(1, std::atoi(text)) : kDefaultIterations;
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  Body mutate(const std::vector<Body>& corpus) {
    Body body = pick(corpus);
    const int rounds = 1 + below(3);
    for (int i = 0; i < rounds; ++i) mutate_once(body, corpus);
    return body;
  }

 private:
  static constexpr std::array<std::uint8_t, 7> kBytes = {0, 1, 2, 0x7f, 0x80, 0xfe, 0xff};
  static constexpr std::array<std::uint64_t, 8> kWords = {0,
                                                          1,
                                                          2,
                                                          0xffffffffu,
                                                          std::uint64_t{1} << 32,
                                                          std::uint64_t{1} << 40,
                                                          std::uint64_t{1} << 63,
                                                          ~std::uint64_t{0}};

  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  const Body& pick(const std::vector<Body>& corpus) {
    return corpus[static_cast<std::size_t>(below(static_cast<int>(corpus.size())))];
  }

  void mutate_once(Body& body, const std::vector<Body>& corpus) {
    const auto at = [&] { return static_cast<std::size_t>(below(static_cast<int>(body.size()) + 1)); };
    switch (below(7)) {
      case 0:  // flip a bit
        if (!body.empty()) body[at() % body.size()] ^= static_cast<std::uint8_t>(1u << below(8));
        break;
      case 1:  // an interesting byte
        if (!body.empty()) body[at() % body.size()] = kBytes[static_cast<std::size_t>(below(kBytes.size()))];
        break;
      case 2: {  // an interesting count or index, 4 or 8 bytes wide
        const std::uint64_t word = kWords[static_cast<std::size_t>(below(kWords.size()))];
        const std::size_t width = below(2) == 0 ? 4 : 8;
        const std::size_t offset = at();
        for (std::size_t i = 0; i < width && offset + i < body.size(); ++i) {
          body[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
        break;
      }
      case 3:  // cut short
        body.resize(at());
        break;
      case 4: {  // insert random bytes
        const std::size_t offset = at();
        const int count = 1 + below(8);
        for (int i = 0; i < count; ++i) {
          body.insert(body.begin() + static_cast<std::ptrdiff_t>(offset),
                      static_cast<std::uint8_t>(random_()));
        }
        break;
      }
      case 5: {  // remove a run
        const std::size_t offset = at();
        const std::size_t count = std::min<std::size_t>(body.size() - offset, 1 + below(8));
        body.erase(body.begin() + static_cast<std::ptrdiff_t>(offset),
                   body.begin() + static_cast<std::ptrdiff_t>(offset + count));
        break;
      }
      default: {  // splice in the tail of another body
        const Body& other = pick(corpus);
        const std::size_t keep = at();
        const std::size_t from = static_cast<std::size_t>(below(static_cast<int>(other.size()) + 1));
        body.resize(keep);
        body.insert(body.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
    }
  }

  std::mt19937_64 random_;
};

// How a message type is decoded from a whole body: the generic decoder, or a
// message type's own entry point.
template <class T>
using Decoder = Result<T, WireError> (*)(std::span<const std::uint8_t>);

// Delta records print only their present fields, so a world update's JSON
// form is for reading, not for writing back; every other value reads back.
template <class T>
bool json_reads_back(const T&) {
  return true;
}
inline bool json_reads_back(const proto::WorldUpdate&) {
  return false;
}
inline bool json_reads_back(const proto::ServerMessage& message) {
  return !std::holds_alternative<proto::server_msg::WorldUpdate>(message);
}

// Decodes a mutated body as T; a value must re-encode to bytes that decode to
// the same bytes again, and its JSON form must render and, where
// json_reads_back says so, read back.
template <class T>
void check_body(const Body& body, Decoder<T> decode_body) {
  const auto decoded = decode_body(body);
  if (!decoded.ok()) {
    EXPECT_FALSE(decoded.error().text().empty());
    return;
  }
  const Body once = encode(decoded.value());
  ASSERT_EQ(once.size(), encoded_size(decoded.value()));
  const auto again = decode_body(once);
  ASSERT_TRUE(again.ok()) << again.error().text() << " after re-encoding " << test::to_hex(body);
  ASSERT_EQ(encode(again.value()), once) << test::to_hex(body);
  const std::string text = dump_json(to_json(decoded.value()));
  if (json_reads_back(decoded.value())) {
    const auto from_text = from_json<T>(parse_json(text).value());
    ASSERT_TRUE(from_text.ok()) << from_text.error().message();
    EXPECT_EQ(encoded_size(from_text.value()), once.size());
  } else {
    EXPECT_TRUE(parse_json(text).ok());
  }
  EXPECT_FALSE(debug_text(decoded.value()).empty());
}

template <class T>
void fuzz(const std::vector<Body>& corpus, std::uint64_t seed, Decoder<T> decode_body = &decode<T>) {
  ASSERT_FALSE(corpus.empty());
  Mutator mutator(seed);
  const auto deadline = requested_iterations() != nullptr ? std::chrono::steady_clock::time_point::max()
                                                          : std::chrono::steady_clock::now() + kTimeBudget;
  const int rounds = iterations();
  for (const Body& body : corpus) check_body<T>(body, decode_body);
  for (int i = 0; i < rounds && std::chrono::steady_clock::now() < deadline; ++i) {
    const Body body = mutator.mutate(corpus);
    check_body<T>(body, decode_body);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace ferrow::wire::fuzz_test
