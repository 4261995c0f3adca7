#pragma once

#include <utility>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ferrow/shared/result.hpp"

// Structured logging: every event has a level, a target named after its module
// (`ferrow_client_lib::session`, `client::transport`, `connection_metrics`, ...),
// a message and named fields rendered after the message. A filter of per-target
// directives decides which events are written; spdlog writes them. The client's
// session, UI, screens and game libraries all log under targets that begin with
// "ferrow_client_lib", the prefix the default directive below (and a player's
// own filter directives) name.
namespace ferrow::log {

enum class Level : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

[[nodiscard]] std::string_view level_name(Level level);

// "target=level" or a bare "level" (applies to every target).
struct Directive {
  std::string target;
  Level level = Level::Error;
  friend bool operator==(const Directive&, const Directive&) = default;
};

[[nodiscard]] Result<Directive> parse_directive(std::string_view text);

// A directive applies to every target beginning with its target text; among
// those that apply, the one with the longest target wins. No directive
// applies: nothing is logged.
class Filter {
 public:
  Filter() = default;
  explicit Filter(std::vector<Directive> directives);

  void add(Directive directive);
  [[nodiscard]] bool enabled(Level level, std::string_view target) const;
  [[nodiscard]] Level level_for(std::string_view target) const;
  [[nodiscard]] const std::vector<Directive>& directives() const { return directives_; }

 private:
  std::vector<Directive> directives_;
};

// The default directives the client adds after the environment's.
inline constexpr std::string_view kDefaultDirectives[] = {"ferrow_client_lib=debug", "ferrow_client=info"};

// The client's links to its servers (the game link `client::transport`, the
// social link `client::social`, the HTTPS requests `client::http`, the update
// check `client::update_flow`): what a server sent that cannot be used, or
// would not take, is a warning, and shows unless the player's filter says
// otherwise. Their debug and info chatter stays hidden.
inline constexpr std::string_view kLinkTargets = "client::";
inline constexpr Level kLinkTargetsFloor = Level::Warn;

// Builds the client's filter from the value of the facility's filter variable
// (SPDLOG_LEVEL), absent when unset: its comma-separated directives are read,
// invalid ones skipped; when none is valid, one ERROR directive for every target
// stands in. The default directives are then added, and the links' targets
// show from kLinkTargetsFloor up unless a directive of the variable names
// them (`client=off`, `client::=error`) or its level already shows more.
[[nodiscard]] Filter build_client_filter(std::optional<std::string_view> env_value);

// Log output is coloured unless NO_COLOR is set to a non-empty value.
[[nodiscard]] bool use_colour(std::optional<std::string_view> no_color_value);

struct Field {
  template <class T>
  Field(std::string_view field_name, const T& field_value)
      : name(field_name), value(fmt::format("{}", field_value)) {}
  Field(std::string_view field_name, std::string field_value)
      : name(field_name), value(std::move(field_value)) {}
  Field(std::string_view field_name, const char* field_value) : name(field_name), value(field_value) {}

  std::string name;
  std::string value;
};

struct Event {
  Level level = Level::Info;
  std::string target;
  std::string message;
  std::vector<Field> fields;

  // The field's value, if the event has it.
  [[nodiscard]] std::optional<std::string> field(std::string_view name) const;
};

// "message name=value name=value": the text the line shows after the target.
[[nodiscard]] std::string render(const Event& event);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Event& event) = 0;
  virtual void flush() {}
};

// A sink that writes one line per event on standard output through spdlog.
[[nodiscard]] std::shared_ptr<Sink> make_stdout_sink(bool colour);

// Where the logger reads the time it spaces repeated lines by (see
// FERROW_LOG_REPEATS); tests hand in a clock they move by hand.
using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Installs the process-wide filter and sink. Fails when a logger is installed
// already, unless `replace` is set (tests). Without a clock, the steady clock.
Status install(Filter filter, std::shared_ptr<Sink> sink, bool replace = false, Clock clock = {});
// Removes the installed logger, writing the counts of repeated lines it still
// held (see write_held_repeats); events are then dropped.
void uninstall();
[[nodiscard]] bool enabled(Level level, std::string_view target);
void emit(Level level, std::string_view target, std::string message, std::vector<Field> fields = {});
void flush();

// ---- repeated lines ----
//
// A line that something outside the client decides when to write (a server's
// message, a peer's reply) could be written as often as the other side likes
// and fill the disk. Such a line is written through FERROW_LOG_REPEATS: of each
// kind of line (a call site, and a small key where one site writes several
// kinds) at most one is written every kRepeatSpacing. The first of a burst is
// written at once; the ones that follow are counted, not formatted, and the
// next line of the kind, once the spacing has passed, is the last line written
// again with fields `repeated` (how many were held back) and `over_s` (the
// seconds since that line). So a burst is said when it starts and, with its
// count, when it is over (or every kRepeatSpacing while it goes on).

inline constexpr std::chrono::seconds kRepeatSpacing{5};

// One call site of FERROW_LOG_REPEATS; its address tells the kinds apart.
struct RepeatSite {
  Level level = Level::Warn;
  std::string_view target;
};

// The key of a kind of line named by a fixed text, for a site that writes one
// of several fixed texts (never a text from outside: the kinds would have no
// bound).
[[nodiscard]] constexpr std::uint32_t repeat_key(std::string_view text) {
  constexpr std::uint32_t kFnvOffset = 2166136261u;
  constexpr std::uint32_t kFnvPrime = 16777619u;
  std::uint32_t hash = kFnvOffset;
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
  return hash;
}

// Whether a line of this kind is written now (true) or held back and counted;
// a count that is due is written on the way. False when the filter drops the
// line.
[[nodiscard]] bool admit_repeat(const RepeatSite& site, std::uint32_t key);
// Writes the line `admit_repeat` let through and keeps its message for the
// count that may follow.
void emit_repeat(const RepeatSite& site, std::uint32_t key, std::string message,
                 std::vector<Field> fields = {});
// Writes every count whose spacing has passed: the frame loop calls it once a
// frame, so that a burst's count follows when the burst is over.
void write_due_repeats();
// Writes every count still held, spaced or not (at the end of the run).
void write_held_repeats();

// Records events for tests; installs itself (with every target at TRACE, or
// the given filter) for its lifetime and restores the previous logger.
class CaptureSink : public Sink {
 public:
  void write(const Event& event) override;
  [[nodiscard]] std::vector<Event> events() const;
  // Events of one target whose message equals `message`.
  [[nodiscard]] std::vector<Event> find(std::string_view target, std::string_view message) const;
  void clear();

 private:
  struct State;
  std::shared_ptr<State> state_ = make_state();
  static std::shared_ptr<State> make_state();
};

class ScopedCapture {
 public:
  ScopedCapture();
  explicit ScopedCapture(Filter filter);
  // Every target at TRACE, with repeated lines spaced by `clock`.
  explicit ScopedCapture(Clock clock);
  ScopedCapture(Filter filter, Clock clock);
  ~ScopedCapture();
  ScopedCapture(const ScopedCapture&) = delete;
  ScopedCapture& operator=(const ScopedCapture&) = delete;

  [[nodiscard]] const CaptureSink& sink() const { return *sink_; }
  CaptureSink& sink() { return *sink_; }

 private:
  std::shared_ptr<CaptureSink> sink_;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace ferrow::log

// FERROW_LOG(Info, "client::transport", "Connected", {"addr", addr}, ...):
// fields are only formatted when the event passes the filter.
#define FERROW_LOG(level, target, message, ...)                                         \
  do {                                                                                  \
    if (::ferrow::log::enabled(::ferrow::log::Level::level, target))                    \
      ::ferrow::log::emit(::ferrow::log::Level::level, target, message, {__VA_ARGS__}); \
  } while (false)

// FERROW_LOG_REPEATS(Warn, kSessionTarget, "Delta refused", {"tick", tick}): the
// same, for a line that another side decides when to write; at most one line
// of the site every kRepeatSpacing, the rest counted (see RepeatSite). The
// message and the fields are only formatted when the line is written.
#define FERROW_LOG_REPEATS(level, target, message, ...) \
  FERROW_LOG_REPEATS_OF(level, target, 0, message __VA_OPT__(, ) __VA_ARGS__)

// The same where one site writes several kinds of line: `key` (a small number
// the site's own, such as an enumerator) tells them apart.
#define FERROW_LOG_REPEATS_OF(level, target, key, message, ...)                                         \
  do {                                                                                                  \
    static constexpr ::ferrow::log::RepeatSite ferrow_repeat_site{::ferrow::log::Level::level, target}; \
    if (::ferrow::log::admit_repeat(ferrow_repeat_site, static_cast<std::uint32_t>(key)))               \
      ::ferrow::log::emit_repeat(ferrow_repeat_site, static_cast<std::uint32_t>(key), message,          \
                                 {__VA_ARGS__});                                                        \
  } while (false)

#define FERROW_ERROR(target, message, ...) FERROW_LOG(Error, target, message __VA_OPT__(, ) __VA_ARGS__)
#define FERROW_WARN(target, message, ...) FERROW_LOG(Warn, target, message __VA_OPT__(, ) __VA_ARGS__)
#define FERROW_INFO(target, message, ...) FERROW_LOG(Info, target, message __VA_OPT__(, ) __VA_ARGS__)
#define FERROW_DEBUG(target, message, ...) FERROW_LOG(Debug, target, message __VA_OPT__(, ) __VA_ARGS__)
