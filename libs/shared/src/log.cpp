/*
 * Keeps one logger for the whole process, as an unchanging snapshot of filter, sink and clock
 * behind an atomic shared pointer. emit() loads the snapshot, asks the filter and hands an Event
 * to the sink. Lines that may repeat go through admit_repeat() first and, when let through,
 * emit_repeat(). Counts of held-back lines live in the snapshot's table and are written when due,
 * on request, or when install() or uninstall() takes the logger out. Filters come from
 * comma-separated directives, of which the longest matching target prefix decides.
 */
#include "ferrow/shared/log.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "log_repeats.hpp"

namespace ferrow::log {
namespace {

// One logger's whole state. A thread that has loaded it keeps it alive through its shared pointer,
// so a swap in the middle of a write is harmless to that write.
struct Installed {
  Filter filter;
  std::shared_ptr<Sink> sink;
  Clock clock;
  // Changed through the const logger: it has a lock of its own.
  std::shared_ptr<RepeatTable> repeats = std::make_shared<RepeatTable>();
};

// An empty clock becomes the steady clock, so the code below calls logger.clock() without testing
// it.
Clock steady_clock_or(Clock clock) {
  if (clock) return clock;
  return [] { return std::chrono::steady_clock::now(); };
}

// The sink must be set; callers test it first.
void write_all(const Installed& logger, const std::vector<Event>& lines) {
  for (const Event& line : lines) logger.sink->write(line);
}

// Every count `logger` still holds, written through its own sink.
void write_held(const std::shared_ptr<const Installed>& logger) {
  // Without a sink the table is not read, so its counts are not taken out and lost.
  if (logger && logger->sink) write_all(*logger, logger->repeats->held(logger->clock()));
}

// A function-local static is built at first use, so code that logs during static initialisation
// finds it ready. Null means that no logger is installed.
std::atomic<std::shared_ptr<const Installed>>& installed() {
  static std::atomic<std::shared_ptr<const Installed>> value;
  return value;
}

// The result is a view into the caller's text, empty when that is all white space.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Case does not matter. Empty text matches no name, so "net=" is refused by parse_directive().
std::optional<Level> parse_level(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "off") return Level::Off;
  if (lower == "error" || lower == "err") return Level::Error;
  if (lower == "warn" || lower == "warning") return Level::Warn;
  if (lower == "info") return Level::Info;
  if (lower == "debug") return Level::Debug;
  if (lower == "trace") return Level::Trace;
  return std::nullopt;
}

bool valid_target(std::string_view target) {
  return !target.empty() && std::all_of(target.begin(), target.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
  });
}

// The switch has no default, so that a compiler can warn when a level is added but not mapped.
spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::Error: return spdlog::level::err;
    case Level::Warn: return spdlog::level::warn;
    case Level::Info: return spdlog::level::info;
    case Level::Debug: return spdlog::level::debug;
    case Level::Trace: return spdlog::level::trace;
    case Level::Off: break;
  }
  return spdlog::level::off;
}

// Upper-case level name, padded to five columns ("ERROR", " WARN", ...).
class LevelFlag final : public spdlog::custom_flag_formatter {
 public:
  // Levels without a case of their own print as TRACE. Every name has five characters, which keeps
  // the targets after it in one column.
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    std::string_view name = "TRACE";
    switch (msg.level) {
      case spdlog::level::err: name = "ERROR"; break;
      case spdlog::level::warn: name = " WARN"; break;
      case spdlog::level::info: name = " INFO"; break;
      case spdlog::level::debug: name = "DEBUG"; break;
      default: break;
    }
    dest.append(name.data(), name.data() + name.size());
  }
  // spdlog clones custom flags when it clones the formatter that holds them.
  [[nodiscard]] std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<LevelFlag>();
  }
};

class StdoutSink final : public Sink {
 public:
  explicit StdoutSink(bool colour) {
    // Automatic mode still leaves colour out when stdout is not a terminal.
    auto sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(colour ? spdlog::color_mode::automatic
                                                                             : spdlog::color_mode::never);
    // UTC, because the pattern ends the time with a literal Z.
    auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
    // The flag has to be added before set_pattern(), which compiles the pattern and looks '*' up
    // then. The %^ and %$ pair limits colour to the level name.
    formatter->add_flag<LevelFlag>('*').set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%*%$ %v");
    sink->set_formatter(std::move(formatter));
    logger_ = std::make_shared<spdlog::logger>("ferrow", std::move(sink));
    // Filtering is done before write(), so spdlog must let everything through; its default level
    // would drop debug and trace lines.
    logger_->set_level(spdlog::level::trace);
    // Warnings and errors are flushed at once; milder lines may wait in the buffer until flush().
    logger_->flush_on(spdlog::level::warn);
  }

  void write(const Event& event) override {
    // The rendered text is an argument, not the format string, so braces in a message print as
    // they are.
    logger_->log(to_spdlog(event.level), "{}: {}", event.target, render(event));
  }
  void flush() override { logger_->flush(); }

 private:
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace

// Unpadded, unlike LevelFlag. A value outside the enum gives "?".
std::string_view level_name(Level level) {
  switch (level) {
    case Level::Off: return "OFF";
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "?";
}

// Accepts a bare level or "target=level", with space around either part: " net = Debug " gives
// target "net" at Debug. "=info" is refused because a target needs at least one character.
Result<Directive> parse_directive(std::string_view text) {
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return fail("Empty log directive");
  const auto eq = trimmed.find('=');
  if (eq == std::string_view::npos) {
    if (const auto level = parse_level(trimmed)) return Directive{"", *level};
    return fail(fmt::format("Invalid log directive \"{}\"", trimmed));
  }
  const std::string_view target = trim(trimmed.substr(0, eq));
  // The split is at the first '=', so "a=b=info" leaves "b=info" as the level and is refused.
  const std::string_view level_text = trim(trimmed.substr(eq + 1));
  const auto level = parse_level(level_text);
  if (!valid_target(target) || !level) return fail(fmt::format("Invalid log directive \"{}\"", trimmed));
  return Directive{std::string(target), *level};
}

Filter::Filter(std::vector<Directive> directives) : directives_(std::move(directives)) {}

void Filter::add(Directive directive) {
  // A later directive for exactly the same target replaces the earlier one.
  for (auto& existing : directives_) {
    if (existing.target == directive.target) {
      existing = std::move(directive);
      return;
    }
  }
  directives_.push_back(std::move(directive));
}

// Prefixes are compared by character, not by name segment: "net" also covers "network". With "net"
// at Info and "net::tcp" at Trace, "net::tcp::read" gets Trace and "net::udp" gets Info. A target
// that no directive matches is Off.
Level Filter::level_for(std::string_view target) const {
  const Directive* best = nullptr;
  for (const auto& directive : directives_) {
    if (!target.starts_with(directive.target)) continue;
    // Matching prefixes of equal length are the same text, so a tie needs duplicate targets passed
    // to the constructor; the first one then wins.
    if (best == nullptr || directive.target.size() > best->target.size()) best = &directive;
  }
  return best == nullptr ? Level::Off : best->level;
}

// Relies on the enum running from least to most verbose: with Info in force, Warn passes and Debug
// does not.
bool Filter::enabled(Level level, std::string_view target) const {
  return level != Level::Off && level <= level_for(target);
}

// The order of steps matters: the environment's directives, the fallback, the two questions about
// link targets, then the defaults. Since add() replaces equal targets, a default overrides the
// environment's directive for the same target.
Filter build_client_filter(std::optional<std::string_view> env_value) {
  Filter filter;
  if (env_value) {
    std::string_view rest = *env_value;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      // Without a comma the count is npos, which takes all that is left.
      const std::string_view item = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      // An item that does not parse is skipped and the others still count: "debug,what?,net=trace"
      // adds two directives.
      if (auto directive = parse_directive(item)) filter.add(std::move(directive).value());
    }
  }
  // Reached when the variable is unset, empty or holds no valid item.
  if (filter.directives().empty()) filter.add(Directive{"", Level::Error});
  // Asked before the defaults are added, which could otherwise pass for a choice made in the
  // environment.
  const bool links_named =
      std::any_of(filter.directives().begin(), filter.directives().end(), [](const Directive& directive) {
        return !directive.target.empty() && kLinkTargets.starts_with(directive.target);
      });
  const bool links_shown = filter.level_for(kLinkTargets) >= kLinkTargetsFloor;
  for (const auto text : kDefaultDirectives) {
    auto directive = parse_directive(text);
    // The defaults are built in, so one that does not parse is a programming error and stops the
    // program.
    if (!directive) fatal(directive.error().message());
    filter.add(std::move(directive).value());
  }
  // An explicit directive for the link targets stands, even one that silences them; the floor is
  // added just when a broader setting would leave them below it.
  if (!links_named && !links_shown) filter.add(Directive{std::string(kLinkTargets), kLinkTargetsFloor});
  return filter;
}

// Any non-empty value turns colour off, "0" included.
bool use_colour(std::optional<std::string_view> no_color_value) {
  return !no_color_value || no_color_value->empty();
}

// With repeated names the first field wins.
std::optional<std::string> Event::field(std::string_view name) const {
  for (const auto& f : fields) {
    if (f.name == name) return f.value;
  }
  return std::nullopt;
}

// Message "joined" with fields id=7 and team=red gives "joined id=7 team=red".
std::string render(const Event& event) {
  std::string text = event.message;
  for (const auto& f : event.fields) {
    text += ' ';
    text += f.name;
    text += '=';
    text += f.value;
  }
  return text;
}

std::shared_ptr<Sink> make_stdout_sink(bool colour) {
  return std::make_shared<StdoutSink>(colour);
}

// Without `replace`, an installed logger stays and the new one is dropped with an error.
Status install(Filter filter, std::shared_ptr<Sink> sink, bool replace, Clock clock) {
  Installed logger;
  logger.filter = std::move(filter);
  logger.sink = std::move(sink);
  logger.clock = steady_clock_or(std::move(clock));
  auto next = std::make_shared<const Installed>(std::move(logger));
  if (replace) {
    // The old logger's held counts go to its own sink, not to the new one.
    write_held(installed().exchange(std::move(next)));
    return {};
  }
  std::shared_ptr<const Installed> expected;
  // Succeeds only if the pointer is still null, so of two threads installing at once just one
  // wins. The strong form does not fail spuriously.
  if (!installed().compare_exchange_strong(expected, std::move(next))) {
    return fail("Attempted to set a logger after a logging system was already initialized");
  }
  return {};
}

void uninstall() {
  // Taken out first, so that nothing is counted into it after its counts are written.
  write_held(installed().exchange(nullptr));
}

// Lets a caller avoid building a message nobody will see. The logger may change before the emit()
// that follows, so emit() tests again.
bool enabled(Level level, std::string_view target) {
  const auto current = installed().load();
  return current && current->sink && current->filter.enabled(level, target);
}

// `current` is held to the end of the call, which keeps the sink alive if another thread
// uninstalls the logger meanwhile.
void emit(Level level, std::string_view target, std::string message, std::vector<Field> fields) {
  const auto current = installed().load();
  if (!current || !current->sink || !current->filter.enabled(level, target)) return;
  current->sink->write(Event{level, std::string(target), std::move(message), std::move(fields)});
}

void flush() {
  if (const auto current = installed().load(); current && current->sink) current->sink->flush();
}

// On true the caller is expected to follow with emit_repeat() for the same site and key. A line
// the filter refuses returns false before it reaches the table, so it is not counted as held back.
bool admit_repeat(const RepeatSite& site, std::uint32_t key) {
  const auto current = installed().load();
  if (!current || !current->sink || !current->filter.enabled(site.level, site.target)) return false;
  std::optional<Event> due;
  const bool admitted = current->repeats->admit(site, key, current->clock(), due);
  // The count line is written here although the line itself is not admitted.
  if (due) current->sink->write(*due);
  return admitted;
}

// The filter is not asked again, as admit_repeat() has done so. If the logger was swapped in
// between, keep() adds the kind to the new logger's table.
void emit_repeat(const RepeatSite& site, std::uint32_t key, std::string message, std::vector<Field> fields) {
  const auto current = installed().load();
  if (!current || !current->sink) return;
  // Must come before the write, which moves `message` away.
  current->repeats->keep(site, key, message);
  current->sink->write(Event{site.level, std::string(site.target), std::move(message), std::move(fields)});
}

void write_due_repeats() {
  // Called every frame: with nothing held back it reads neither the clock
  // nor the table.
  if (const auto current = installed().load(); current && current->sink && current->repeats->holding()) {
    write_all(*current, current->repeats->due(current->clock()));
  }
}

// Writes counts before their spacing has passed; the logger stays installed.
void write_held_repeats() {
  write_held(installed().load());
}

// Every access to `events` takes the mutex, as any thread may log into the capture.
struct CaptureSink::State {
  mutable std::mutex mutex;
  std::vector<Event> events;
};

std::shared_ptr<CaptureSink::State> CaptureSink::make_state() {
  return std::make_shared<State>();
}

void CaptureSink::write(const Event& event) {
  const std::lock_guard lock(state_->mutex);
  state_->events.push_back(event);
}

// The copy is made under the lock, so the caller can walk it while other threads go on writing.
std::vector<Event> CaptureSink::events() const {
  const std::lock_guard lock(state_->mutex);
  return state_->events;
}

// Target and message must match exactly, not by prefix; fields are not compared. Results are in
// the order written.
std::vector<Event> CaptureSink::find(std::string_view target, std::string_view message) const {
  const std::lock_guard lock(state_->mutex);
  std::vector<Event> found;
  for (const auto& event : state_->events) {
    if (event.target == target && event.message == message) found.push_back(event);
  }
  return found;
}

void CaptureSink::clear() {
  const std::lock_guard lock(state_->mutex);
  state_->events.clear();
}

// Shares ownership of the earlier logger, so it outlives its time out of use.
struct ScopedCapture::Saved {
  std::shared_ptr<const Installed> previous;
};

namespace {

Filter capture_everything() {
  return Filter({Directive{"", Level::Trace}});
}

}  // namespace

ScopedCapture::ScopedCapture() : ScopedCapture(capture_everything(), Clock{}) {}

ScopedCapture::ScopedCapture(Filter filter) : ScopedCapture(std::move(filter), Clock{}) {}

ScopedCapture::ScopedCapture(Clock clock) : ScopedCapture(capture_everything(), std::move(clock)) {}

// The running logger is saved in the initialiser list, before install() replaces it.
ScopedCapture::ScopedCapture(Filter filter, Clock clock)
    : sink_(std::make_shared<CaptureSink>()), saved_(std::make_unique<Saved>(Saved{installed().load()})) {
  // With `replace` set, install() has no path that fails.
  const auto status = install(std::move(filter), sink_, /*replace=*/true, std::move(clock));
  (void)status;
}

// Puts back what was installed at construction, possibly nothing. Nested captures must end in
// reverse order, or an inner one would bring back a logger whose capture is over. Counts the
// capture still holds are not written.
ScopedCapture::~ScopedCapture() {
  installed().store(saved_->previous);
}

}  // namespace ferrow::log
