// The command line layer over CLI11: every kind of option the client and the
// tools parse into, each check they use, subcommands, and the exits (help and
// refusals) with CLI11's texts and statuses.

#include "ferrow/cli/command_line.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::cli {

// GoogleTest finds this printer by argument-dependent lookup when a comparison of exits fails, so
// it stands in ferrow::cli itself; inside the unnamed namespace below, that lookup would miss it.
void PrintTo(const Exit& exit, std::ostream* out) {
  *out << "status " << exit.status << (exit.to_stderr ? " on stderr: " : " on stdout: ") << exit.text;
}

namespace {

// CLI11's exit statuses (CLI::ExitCodes), which the tools' callers read.
constexpr int kConversionError = 104;
constexpr int kValidationError = 105;
constexpr int kRequiredError = 106;
constexpr int kRequiresError = 107;
constexpr int kExcludesError = 108;
constexpr int kExtrasError = 109;
// Covers both a missing value ("--port" with nothing after it) and too few of them ("--factors
// 1,2" where three are expected).
constexpr int kArgumentMismatch = 114;

// Second line of every refusal the tests expect; the cases hold just the first line, and the
// checks join the two with a newline.
constexpr std::string_view kMoreHelp = "Run with --help for more information.\n";

// Where the options write. The initial values matter: an option that isn't given leaves its
// variable alone unless it was registered with default_value, and the optional members stay empty
// to show that nothing was given.
struct Values {
  std::string name = "unnamed";
  int count = 3;
  int wait_ms = 0;
  std::uint16_t port = 0;
  std::uint32_t ticks = 600;
  std::uint64_t id = 1;
  float zoom = 1.0f;
  double share = 0.0;
  std::filesystem::path out;
  std::optional<std::string> screenshot;
  std::optional<int> variant;
  std::optional<std::uint32_t> step;
  std::optional<std::uint64_t> seed;
  std::optional<std::filesystem::path> key;
  std::vector<float> factors{1.0f, 1.0f, 1.0f};
  std::string mode = "fast";
  bool quiet = false;
  std::vector<std::string> rest;

  // Compares every member, so a case also fails when an option changes a variable it should not
  // touch. Floats are compared exactly, which works because the cases use values such as 0.25 and
  // 0.5 that binary floating point holds exactly.
  friend bool operator==(const Values&, const Values&) = default;
};

// A program with an option of every kind and each check the tools use.
struct Program {
  // The options registered in the constructor write into this member, so a test reads the outcome
  // here after parse.
  Values values;
  Parser parser{"Tests the command line", "program"};

  Program() {
    parser.add_option("--name", values.name, "Who runs").show_default();
    parser.add_option("--count", values.count, "How many").in_range(1, 5);
    parser.add_option("--wait-ms", values.wait_ms, "How long").non_negative();
    parser.add_option("--port", values.port, "UDP port").required();
    // Passes the variable's own 600 as the default, which is what makes the help show "=600".
    parser.add_option("--ticks", values.ticks, "Updates").default_value(values.ticks).positive();
    parser.add_option("--id", values.id, "Player id").default_value(1);
    parser.add_option("--zoom", values.zoom, "Zoom divisor").positive();
    // The default differs from the variable's initial 0.0 on purpose of comparison: after a parse
    // without --share the variable holds 0.5, which with() allows for.
    parser.add_option("--share", values.share, "Share dropped").default_value(0.5).in_range(0.0, 1.0);
    // The handle is kept because --step names this option as one it needs.
    Option out = parser.add_option("-o,--out", values.out, "Directory").existing_directory();
    parser.add_option("--screenshot", values.screenshot, "PNG file");
    Option variant = parser.add_option("--variant", values.variant, "Variant").in_range(0, 3);
    parser.add_option("--step", values.step, "Step").in_range(1u, 67u).needs(out);
    // Declared on --seed alone, yet the exclusion works both ways: the help lists it under
    // --variant, and the refusal reads "--variant excludes --seed".
    parser.add_option("--seed", values.seed, "Seed").excludes(variant);
    // Replaces the type name in the help, so the line reads "--key PATH" instead of showing TEXT
    // as --out does. No check is attached, so a path that does not exist is accepted.
    parser.add_option("--key", values.key, "Key file").type_text("PATH");
    // One word is split at the commas and the pieces are counted: "0.5,1,2" gives the three values
    // expected, "1,2" gives two and is refused.
    parser.add_option("--factors", values.factors, "R,G,B").delimiter(',').expected(3).show_default();
    parser.add_option("--mode", values.mode, "Mode").one_of({"fast", "slow"});
    parser.add_flag("--quiet", values.quiet, "Say less");
    // A name without dashes makes this positional. It doesn't take in unknown options: "--bogus"
    // is still refused unless it follows "--".
    parser.add_option("rest", values.rest, "The rest (after --)");
  }

  // Takes the words without the program name and adds it as argv[0], so an empty list still gives
  // an argc of 1. An empty result means the parse succeeded and values is filled in.
  std::optional<Exit> parse(std::vector<std::string> words) {
    words.insert(words.begin(), "program");
    std::vector<const char*> argv;
    // The pointers are taken only after the insertion above, which moves the strings and could
    // leave earlier pointers dangling. The words are a by-value parameter, so they outlive the
    // call to the parser.
    for (const std::string& word : words) argv.push_back(word.c_str());
    return parser.parse(static_cast<int>(argv.size()), argv.data());
  }
};

// An option's line of the help: its signature, then its description from the
// 31st column (on a line of its own when the signature reaches that far).
std::string help_line(std::string signature, std::string_view description) {
  constexpr std::size_t kDescriptionColumn = 30;
  signature.insert(0, "  ");
  // A signature of exactly 30 characters, indent included, also wraps, since no space would be
  // left before the description. "--factors FLOAT=[1,1,1] x 3" is 27 characters, 29 with the
  // indent, so it stays on the line with one space of padding.
  if (signature.size() >= kDescriptionColumn)
    signature += "\n" + std::string(kDescriptionColumn, ' ');
  else
    signature.append(kDescriptionColumn - signature.size(), ' ');
  return signature + std::string(description) + "\n";
}

// The values after a parse of "--port 7" and the change. A default value
// is the variable's from the start, as it is with CLI11.
Values with(void (*change)(Values&)) {
  Values values;
  values.port = 7;
  values.share = 0.5;
  // Runs last so that a case can override the values set above, as "every kind" does when it sets
  // share to 1.
  change(values);
  return values;
}

TEST(CommandLineTest, ParsesEveryKindOfOption) {
  struct Case {
    std::string name;
    std::vector<std::string> argv;
    Values expected;
  };
  // "Every kind" puts --count, --share, --variant and --step at the top of their ranges and
  // --wait-ms at its lowest, so the bounds must be inclusive. The id is the largest 64-bit value,
  // which a signed or floating-point conversion on the way would spoil. --out is given "/", which
  // exists and also satisfies what --step needs.
  const std::vector<Case> cases{
      {"only the required option", {"--port", "7"}, with([](Values&) {})},
      {"every kind",
       {"--port",       "7",      "--name",    "ann",     "--count", "5",
        "--wait-ms",    "0",      "--ticks",   "9",       "--id",    "18446744073709551615",
        "--zoom",       "0.25",   "--share",   "1",       "-o",      "/",
        "--screenshot", "a.png",  "--variant", "3",       "--step",  "67",
        "--key",        "/k.pem", "--factors", "0.5,1,2", "--mode",  "slow",
        "--quiet",      "--",     "x",         "--y"},
       with([](Values& v) {
         v.name = "ann";
         v.count = 5;
         v.ticks = 9;
         v.id = std::numeric_limits<std::uint64_t>::max();
         v.zoom = 0.25f;
         v.share = 1.0;
         v.out = "/";
         v.screenshot = "a.png";
         v.variant = 3;
         v.step = 67;
         v.key = "/k.pem";
         v.factors = {0.5f, 1.0f, 2.0f};
         v.mode = "slow";
         v.quiet = true;
         // The "--" itself is dropped, and "--y" after it is kept as a plain word.
         v.rest = {"x", "--y"};
       })},
      {"the option excluded by another", {"--port", "7", "--seed", "42"}, with([](Values& v) {
         // --seed needs a case of its own because "every kind" already gives --variant, which
         // excludes it.
         v.seed = 42;
       })},
  };
  for (const Case& c : cases) {
    // A new program for each case, since a parse leaves its values behind in the variables.
    Program program;
    const std::optional<Exit> exit = program.parse(c.argv);
    ASSERT_FALSE(exit) << c.name << ": " << exit->text;
    EXPECT_TRUE(program.values == c.expected) << c.name;
  }
}

TEST(CommandLineTest, RefusesWithCliElevensTextAndStatus) {
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string first_line;
  };
  // The positive and non-negative checks report the largest double as their upper bound.
  // std::to_string writes it in fixed notation with six decimals, matching the "0.000000" at the
  // lower end.
  const std::string largest = std::to_string(std::numeric_limits<double>::max());
  // 70000 is a conversion error and not a range error: it does not fit the 16-bit variable, whose
  // largest value is 65535. For --zoom, 0 is refused although the message prints 0.000000 as the
  // lower bound.
  const std::vector<Case> cases{
      {{}, kRequiredError, "--port is required"},
      {{"--port"}, kArgumentMismatch, "--port: 1 required UINT missing"},
      {{"--port", "70000"}, kConversionError, "Could not convert: --port = 70000"},
      {{"--port", "7", "--bogus"}, kExtrasError, "The following argument was not expected: --bogus"},
      {{"--port", "7", "--count", "9"}, kValidationError, "--count: Value 9 not in range 1 to 5"},
      {{"--port", "7", "--step", "0"}, kValidationError, "--step: Value 0 not in range 1 to 67"},
      {{"--port", "7", "--share", "2"},
       kValidationError,
       "--share: Value 2 not in range 0.000000 to 1.000000"},
      {{"--port", "7", "--zoom", "0"},
       kValidationError,
       "--zoom: Value 0 not in range 0.000000 to " + largest},
      {{"--port", "7", "--wait-ms", "-1"},
       kValidationError,
       "--wait-ms: Value -1 not in range 0.000000 to " + largest},
      {{"--port", "7", "--mode", "medium"}, kValidationError, "--mode: medium not in {fast,slow}"},
      {{"--port", "7", "--out", "/no/such/dir"},
       kValidationError,
       "--out: Directory does not exist: /no/such/dir"},
      {{"--port", "7", "--seed", "1", "--variant", "2"}, kExcludesError, "--variant excludes --seed"},
      {{"--port", "7", "--step", "3"}, kRequiresError, "--step requires --out"},
      {{"--port", "7", "--factors", "1,2"},
       kArgumentMismatch,
       "--factors: At least 3 required but received 2"},
  };
  for (const Case& c : cases) {
    Program program;
    const std::optional<Exit> exit = program.parse(c.argv);
    ASSERT_TRUE(exit) << c.first_line;
    EXPECT_EQ(*exit, (Exit{c.status, c.first_line + "\n" + std::string(kMoreHelp), true}));
  }
}

TEST(CommandLineTest, HelpShowsEachOptionWithItsTypeChecksAndDefault) {
  Program program;
  // --port is required but left out here: a request for help is answered before that is held
  // against the caller.
  const std::optional<Exit> exit = program.parse({"--help"});
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  EXPECT_FALSE(exit->to_stderr);
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test.
  EXPECT_EQ(exit->text.rfind("Tests the command line\nUsage: program [OPTIONS] [rest...]\n", 0), 0u)
      << exit->text;
  for (const std::string& line :
       {help_line("--name TEXT=unnamed", "Who runs"), help_line("--port UINT REQUIRED", "UDP port"),
        help_line("--ticks UINT:POSITIVE=600", "Updates"), help_line("--id UINT=1", "Player id"),
        help_line("--wait-ms INT:NONNEGATIVE", "How long"),
        help_line("--share FLOAT:FLOAT in [0 - 1]=0.5", "Share dropped"),
        help_line("--step UINT:UINT in [1 - 67] Needs: --out", "Step"),
        help_line("--variant INT:INT in [0 - 3] Excludes: --seed", "Variant"),
        help_line("-o,--out TEXT:DIR", "Directory"), help_line("--key PATH", "Key file"),
        help_line("--factors FLOAT=[1,1,1] x 3", "R,G,B"), help_line("--mode TEXT:{fast,slow}", "Mode"),
        help_line("--quiet", "Say less")}) {
    EXPECT_NE(exit->text.find(line), std::string::npos) << line << "in:\n" << exit->text;
  }
}

TEST(CommandLineTest, CountsTheOptionsGiven) {
  Program program;
  ASSERT_FALSE(program.parse({"--port", "7", "--quiet", "--name", "ann"}));
  EXPECT_EQ(program.parser.count("--quiet"), 1u);
  EXPECT_EQ(program.parser.count("--name"), 1u);
  EXPECT_EQ(program.parser.count("--screenshot"), 0u);
}

TEST(CommandLineTest, RunsTheChosenSubcommand) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> ran;
    std::optional<Exit> exit;
    std::string kind;
  };
  // The refused cases expect an empty ran: no callback may run unless the whole command line is
  // accepted. "items decode" fails because exactly one subcommand is allowed, so the second name
  // counts as a stray argument.
  const std::vector<Case> cases{
      {{"items"}, {"items"}, std::nullopt, ""},
      {{"decode", "server"}, {"decode"}, std::nullopt, "server"},
      {{}, {}, Exit{kRequiredError, "A subcommand is required\n" + std::string(kMoreHelp), true}, ""},
      {{"items", "decode"},
       {},
       Exit{kExtrasError, "The following argument was not expected: decode\n" + std::string(kMoreHelp), true},
       ""},
      {{"decode", "body"},
       {},
       Exit{kValidationError, "kind: body not in {server,client}\n" + std::string(kMoreHelp), true},
       ""},
  };
  for (const Case& c : cases) {
    Parser parser{"Tools", "tool"};
    parser.require_subcommand(1);
    std::vector<std::string> ran;
    std::string kind;
    Command items = parser.add_subcommand("items", "Print the items");
    items.callback([&] { ran.emplace_back("items"); });
    Command decode = parser.add_subcommand("decode", "Decode a body");
    // Required only once decode is chosen; "items" alone parses without it.
    decode.add_option("kind", kind, "The message type").required().one_of({"server", "client"});
    decode.callback([&] { ran.emplace_back("decode"); });
    std::vector<const char*> argv{"tool"};
    for (const std::string& word : c.argv) argv.push_back(word.c_str());

    const std::optional<Exit> exit = parser.parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(exit, c.exit) << c.argv.size();
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(kind, c.kind);
    if (!exit) {
      EXPECT_EQ(items.parsed(), c.ran == std::vector<std::string>{"items"});
      EXPECT_EQ(decode.parsed(), c.ran == std::vector<std::string>{"decode"});
    }
  }
}

TEST(CommandLineTest, SubcommandHelpNamesTheProgramAndTheSubcommand) {
  Parser parser{"Tools", "tool"};
  std::string kind;
  Command decode = parser.add_subcommand("decode", "Decode a body");
  decode.add_option("kind", kind, "The message type").required();
  // The help flag comes after the subcommand, so decode's own help is expected, even though its
  // required kind is missing.
  const char* argv[] = {"tool", "decode", "--help"};
  const std::optional<Exit> exit = parser.parse(3, argv);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 0);
  EXPECT_EQ(exit->text.rfind("Decode a body\nUsage: tool decode [OPTIONS] kind\n", 0), 0u) << exit->text;
}

TEST(CommandLineTest, RefusesAValueFoundBadAfterTheParseAsTheParserWould) {
  Parser parser{"Tests the command line", "program"};
  // No parse comes first: the refusal is built from the value and the name alone and returned, in
  // the same form as the parser's own.
  EXPECT_EQ(parser.refuse_value("maybe", "DIRECT"),
            (Exit{kConversionError,
                  "The value maybe is not an allowed value for DIRECT\n" + std::string(kMoreHelp), true}));
}

TEST(CommandLineTest, ReportsTheExitOnTheStreamsCliElevenUses) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<int> status;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases{
      {{"--port", "7"}, std::nullopt, "", ""},
      {{"--help"}, 0, "Tests the command line\nUsage: program [OPTIONS] [rest...]\n", ""},
      {{"--port", "7", "--count", "0"},
       kValidationError,
       "",
       "--count: Value 0 not in range 1 to 5\n" + std::string(kMoreHelp)},
  };
  for (const Case& c : cases) {
    Program program;
    std::vector<const char*> argv{"program"};
    for (const std::string& word : c.argv) argv.push_back(word.c_str());
    // Both captures must end before the checks below, or the report of a failed check would land
    // in the captured text.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> status =
        program.parser.parse_or_report(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    // The prefix check above passes for any output when c.out is empty, so this one makes sure
    // that nothing was printed in those cases.
    EXPECT_EQ(out.empty(), c.out.empty()) << out;
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace
}  // namespace ferrow::cli
