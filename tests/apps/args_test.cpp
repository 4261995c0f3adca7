// The command line with its environment fallbacks, the client program's help
// and banner, and the order of the start-up steps.

#include "args.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferrow/cli/exit_status.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/tool_runner.hpp"

#include "client_main.hpp"

namespace ferrow::app {
namespace {

using Env = std::map<std::string, std::string, std::less<>>;

// The returned function holds its own copy of the map, so it stays valid after `env`, often a
// temporary, is gone.
EnvLookup lookup(const Env& env) {
  return [env](std::string_view name) -> std::optional<std::string> {
    const auto found = env.find(name);
    // An absent variable gives nullopt, while one set to an empty string would come back as a
    // present, empty value.
    if (found == env.end()) return std::nullopt;
    return found->second;
  };
}

// Puts a program name in front as argv[0], so the cases list only the words that follow it.
ArgsOutcome parse(std::vector<std::string> words, const Env& env = {}) {
  words.insert(words.begin(), "ferrow-client");
  return try_parse_args(words, lookup(env));
}

// The expected result of an empty command line and environment: the three service URLs come from
// their functions, and the other fields keep the initial values Args gives them.
Args defaults() {
  Args args;
  args.auth_url = default_auth_url();
  args.router_url = default_router_url();
  args.social_url = default_social_url();
  return args;
}

// `expected` is the whole Args and is compared whole, so a case also fails when an option disturbs
// a field it should leave alone.
struct ArgsCase {
  std::string name;
  std::vector<std::string> argv;
  Env env;
  Args expected;
};

// Starts from the defaults, so a case states only the fields that differ. It takes a plain
// function pointer, which a lambda converts to only when it captures nothing.
Args with(void (*change)(Args&)) {
  Args args = defaults();
  change(args);
  return args;
}

// Each row parses its own words and variables. With SERVER_ADDR=a:1 and --server-addr b:2 the
// result is b:2; without the option it is a:1. The two rows with ignored variables expect plain
// defaults, so the signing key and the trusted authority can be named on the command line but not
// through DEV_PUBLIC_KEY or TRUSTED_CA.
TEST(ArgsTest, CommandLineThenEnvironmentThenDefault) {
  const std::vector<ArgsCase> cases{
      {"nothing given", {}, {}, defaults()},
      {"option beats variable", {"--server-addr", "b:2"}, {{"SERVER_ADDR", "a:1"}}, with([](Args& a) {
         a.server_addr = "b:2";
       })},
      {"variable beats default", {}, {{"SERVER_ADDR", "a:1"}}, with([](Args& a) { a.server_addr = "a:1"; })},
      {"signing key variable ignored", {}, {{"DEV_PUBLIC_KEY", "/some/file"}}, defaults()},
      {"signing key option", {"--dev-public-key", "/k.txt"}, {}, with([](Args& a) {
         a.dev_public_key = "/k.txt";
       })},
      {"trusted authority option", {"--trusted-ca", "/ca.pem"}, {}, with([](Args& a) {
         a.trusted_ca = "/ca.pem";
       })},
      {"trusted authority variable ignored", {}, {{"TRUSTED_CA", "/ca.pem"}}, defaults()},
      {"direct alone", {"--direct"}, {}, with([](Args& a) { a.direct = true; })},
      {"DIRECT=1", {}, {{"DIRECT", "1"}}, with([](Args& a) { a.direct = true; })},
      {"DIRECT=yes", {}, {{"DIRECT", "yes"}}, with([](Args& a) { a.direct = true; })},
      {"DIRECT=off", {}, {{"DIRECT", "off"}}, defaults()},
      {"SKIP_UPDATE_CHECK=true", {}, {{"SKIP_UPDATE_CHECK", "true"}}, with([](Args& a) {
         // Switches read their variable as a truth value: the rows take 1, yes and true as on and
         // off as off, and a word such as "maybe" is refused in RefusedCommandLines.
         a.skip_update_check = true;
       })},
      {"channel from the environment",
       {},
       {{"UPDATE_CHANNEL_URL", "https://u.test/latest.json"}},
       with([](Args& a) { a.update_channel_url = "https://u.test/latest.json"; })},
      {"a URL passes unchanged", {"--auth-url", "not a url at all"}, {}, with([](Args& a) {
         // The parser stores the words as given and neither checks nor normalises a URL.
         a.auth_url = "not a url at all";
       })},
      {"every service URL from the environment",
       {},
       {{"AUTH_URL", "https://a.test"}, {"ROUTER_URL", "https://r.test"}, {"SOCIAL_URL", "wss://s.test/ws"}},
       with([](Args& a) {
         a.auth_url = "https://a.test";
         a.router_url = "https://r.test";
         a.social_url = "wss://s.test/ws";
       })},
  };
  for (const ArgsCase& c : cases) {
    const ArgsOutcome outcome = parse(c.argv, c.env);
    // The streamed text is evaluated only when the assertion fails, which is when the outcome
    // holds an ArgsExit; evaluated on success, std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Args>(outcome)) << c.name << ": " << std::get<ArgsExit>(outcome).text;
    EXPECT_EQ(std::get<Args>(outcome), c.expected) << c.name;
  }
}

// Spells the values out, because the other tests compare with defaults(), which would follow a
// change in the default functions without failing.
TEST(ArgsTest, DefaultsAreTheBuiltInServices) {
  const Args args = std::get<Args>(parse({}));
  EXPECT_EQ(args.server_addr, "127.0.0.1:7778");
  EXPECT_EQ(args.auth_url, "https://auth.invalid");
  EXPECT_EQ(args.router_url, "https://router.invalid");
  EXPECT_EQ(args.social_url, "wss://social.invalid/ws");
  EXPECT_FALSE(args.update_channel_url);
  EXPECT_FALSE(args.dev_public_key);
  EXPECT_FALSE(args.trusted_ca);
}

// Covers a variable with an unreadable truth value, an unknown option and an option without its
// value. `names` is the word the message has to contain, so that the user learns which input was
// refused.
TEST(ArgsTest, RefusedCommandLines) {
  struct Refused {
    std::vector<std::string> argv;
    Env env;
    std::string names;
  };
  const std::vector<Refused> cases{
      {{}, {{"DIRECT", "maybe"}}, "DIRECT"},
      {{"--no-such-option"}, {}, "--no-such-option"},
      {{"--server-addr"}, {}, "--server-addr"},
  };
  for (const Refused& c : cases) {
    const ArgsOutcome outcome = parse(c.argv, c.env);
    ASSERT_TRUE(std::holds_alternative<ArgsExit>(outcome)) << c.names;
    const ArgsExit& exit = std::get<ArgsExit>(outcome);
    // A refusal has to show both as a non-zero status, for scripts, and as text meant for standard
    // error.
    EXPECT_NE(exit.status, 0) << c.names;
    EXPECT_TRUE(exit.to_stderr) << c.names;
    EXPECT_NE(exit.text.find(c.names), std::string::npos) << exit.text;
  }
}

// The warning matters only when the update check will use the replaced key, so either --direct or
// --skip-update-check silences it, and so does having no replaced key.
TEST(ArgsTest, DevKeyWarningOnlyWhenTheGateChecks) {
  Args args = defaults();
  args.dev_public_key = "/tmp/key.txt";
  EXPECT_EQ(dev_key_warning(args),
            "WARNING: update signing key replaced by /tmp/key.txt for this run (--dev-public-key)");
  args.direct = true;
  EXPECT_FALSE(dev_key_warning(args));
  // Cleared again, so that the next expectation depends on skip_update_check alone.
  args.direct = false;
  args.skip_update_check = true;
  EXPECT_FALSE(dev_key_warning(args));
  EXPECT_FALSE(dev_key_warning(defaults()));
}

// Sets three of the four options and leaves skip_update_check false, so a mix-up between the two
// switches would show.
TEST(ArgsTest, GateOptionsCarryTheFourUpdateOptions) {
  Args args = defaults();
  args.direct = true;
  args.update_channel_url = "https://u.test/latest.json";
  args.dev_public_key = "/k";
  const update::GateOptions options = gate_options(args);
  EXPECT_TRUE(options.direct);
  EXPECT_FALSE(options.skip_update_check);
  EXPECT_EQ(options.update_channel_url, args.update_channel_url);
  EXPECT_EQ(options.dev_public_key, args.dev_public_key);
}

std::filesystem::path client_program() {
  return test::build_dir() / "apps" / "client" / "ferrow-client";
}

// Runs the built program itself, so this covers the way from main to the printed help and not just
// the parser.
TEST(ArgsTest, ClientHelpListsTheNineOptions) {
  const test::ToolRun run = test::run_tool(client_program(), {"--help"}, "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Desktop client for Ferrow"), std::string::npos);
  for (const char* option :
       {"--server-addr", "--auth-url", "--router-url", "--social-url", "--direct", "--skip-update-check",
        "--update-channel-url", "--dev-public-key", "--trusted-ca"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(run.out.find("bin/dev"), std::string::npos);
  // DEV_PUBLIC_KEY and TRUSTED_CA are not read from the environment, so the help must not offer
  // them. The search is case sensitive, so the option --trusted-ca does not match TRUSTED_CA.
  EXPECT_EQ(run.out.find("(env: DEV_PUBLIC_KEY)"), std::string::npos);
  EXPECT_EQ(run.out.find("TRUSTED_CA"), std::string::npos);
}

// Starts the program in direct mode and compares only its first four lines; whatever it does about
// the server address afterwards is not looked at.
TEST(ArgsTest, ClientPrintsTheBannerFirst) {
  auto child =
      test::ChildProcess::start({client_program().string(), "--direct", "--server-addr", "127.0.0.1:1"});
  ASSERT_TRUE(child.ok()) << child.error().message();
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i) {
    // The limit applies to each line separately, and a line that does not come in time fails the
    // test instead of hanging it.
    auto line = child.value().read_line(std::chrono::seconds(20));
    ASSERT_TRUE(line.ok()) << line.error().message();
    lines.push_back(line.value());
  }
  // The last element is the blank line that ends the banner; both rules are 40 characters long.
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(40, '='), "   Ferrow Client v0.3.2",
                                             std::string(40, '='), ""}));
}

// A file the command line names that cannot serve ends the client at start,
// before its window, with one line that names the option, the file and why,
// and its own exit status; nothing waits on a named pipe.
TEST(ArgsTest, ClientRefusesANamedFileThatCannotServeAtStart) {
  test::TempDir dir;
  const std::filesystem::path fifo = dir / "fifo";
  // Nothing ever opens the pipe for writing, so a client that opened it with a blocking read would
  // hang and fail below by timeout.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path garbage = dir / "garbage.pem";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before any client reads it.
  std::ofstream(garbage) << "-----BEGIN NOTHING-----\nnot a certificate\n-----END NOTHING-----\n";
  const std::filesystem::path broken = dir / "broken.pem";
  // Unlike the garbage file this one has the right label around a body that is no certificate;
  // both must give the same reason.
  std::ofstream(broken) << "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
  const auto certificates = test::make_test_certificates(dir / "certs");
  ASSERT_TRUE(certificates.ok()) << certificates.error().message();
  // A valid certificate followed by a broken one: the file is refused as a whole, and the reason
  // counts the certificates that parsed, here 1.
  const std::filesystem::path broken_after = dir / "broken_after.pem";
  {
    std::ifstream ca(certificates->ca_cert);
    std::ofstream(broken_after) << std::string(std::istreambuf_iterator<char>(ca), {})
                                << "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
  }
  const std::filesystem::path empty = dir / "empty.pem";
  // The braces matter: with parentheses this would be read as declaring a variable named `empty`
  // instead of creating a zero-length file.
  std::ofstream{empty};
  struct Case {
    std::string option;
    std::filesystem::path path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"--trusted-ca", fifo, "a named pipe, not a regular file"},
      {"--trusted-ca", dir.path(), "a directory, not a regular file"},
      {"--trusted-ca", garbage, "holds no PEM certificate"},
      {"--trusted-ca", broken, "holds no PEM certificate"},
      {"--trusted-ca", broken_after, "what follows certificate 1 does not parse"},
      {"--trusted-ca", empty, "empty"},
      {"--trusted-ca", dir / "missing.pem", "No such file or directory"},
      {"--dev-public-key", fifo, "a named pipe, not a regular file"},
      {"--dev-public-key", dir.path(), "a directory, not a regular file"},
      {"--dev-public-key", dir / "missing.txt", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.path.string());
    // The shell receives the client program as $0 and the remaining words as "$@". Redirecting
    // 2>&1 lets the refusal be read from the one output, and exec replaces the shell, so the
    // status waited for is the client's own. The --dev-public-key rows show that the key file is
    // checked even when the update check is skipped.
    auto child =
        test::ChildProcess::start({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", client_program().string(),
                                   "--skip-update-check", c.option, c.path.string()});
    ASSERT_TRUE(child.ok()) << child.error().message();
    const auto line = child.value().read_line(std::chrono::seconds(20));
    ASSERT_TRUE(line.ok()) << line.error().message();
    // This is the first line read, so the refusal has to come before the banner, whose first line
    // would be a rule of equals signs.
    EXPECT_EQ(line.value(),
              "ferrow-client: the " + c.option + " file " + c.path.string() + " cannot be used: " + c.reason);
    const auto status = child.value().wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.ok()) << status.error().message();
    EXPECT_EQ(status.value(), cli::kExitUnusableFile);
  }
}

// The counterpart of the refusals, calling check_named_files directly without a client process;
// nullopt means that start-up may go on.
TEST(ArgsTest, NamedFilesThatServePass) {
  test::TempDir dir;
  const auto certificates = test::make_test_certificates(dir / "certs");
  ASSERT_TRUE(certificates.ok()) << certificates.error().message();
  const std::filesystem::path bundle = dir / "bundle.pem";
  {
    std::ifstream ca(certificates->ca_cert);
    const std::string pem(std::istreambuf_iterator<char>(ca), {});
    // Text around the PEM blocks and the same certificate given twice are both accepted.
    std::ofstream(bundle) << "# two authorities, with words between them\n" << pem << "\nsecond:\n" << pem;
  }
  const std::filesystem::path key = dir / "key.txt";
  // The content is no key, yet the file passes: this check does not look at whether a key can be
  // decoded.
  std::ofstream(key) << "not decoded here\n";
  Args args = defaults();
  args.trusted_ca = bundle;
  args.dev_public_key = key;
  const std::optional<ArgsExit> refused = check_named_files(args);
  // `refused->text` is evaluated only on failure, when there is a value to read.
  EXPECT_FALSE(refused.has_value()) << refused->text;
  // With neither file named there is nothing to refuse.
  EXPECT_FALSE(check_named_files(defaults()).has_value());
}

// Replaces each step with one that records its name, so the order is checked without touching
// logging, TLS or a real runtime.
TEST(StartUpTest, EarlyStepsRunInOrder) {
  std::vector<std::string> order;
  StartUpSteps steps;
  steps.install_logging = [&] { order.emplace_back("logging"); };
  steps.parse_args = [&] {
    order.emplace_back("args");
    return defaults();
  };
  steps.install_tls = [&] { order.emplace_back("tls"); };
  steps.print_banner = [&] { order.emplace_back("banner"); };
  steps.create_runtime = [&] {
    order.emplace_back("runtime");
    // A null runtime is enough here, so the early start-up may hand it on but must not use it.
    return std::shared_ptr<platform::Runtime>();
  };
  steps.load_font = [&] {
    order.emplace_back("font");
    return gfx::Font::builtin();
  };
  const EarlyStart early = run_early_start_up(steps);
  EXPECT_EQ(order, (std::vector<std::string>{"logging", "args", "tls", "banner", "runtime", "font"}));
  // The arguments returned by the parse step have to reach the result unchanged.
  EXPECT_EQ(early.args, defaults());
}

// Direct mode starts at the loading gate with only the server address set; signed-out mode starts
// at the login screen with the service URLs and no direct address.
TEST(StartUpTest, RootScreenAndServiceFieldsByMode) {
  struct ModeCase {
    std::vector<std::string> argv;
    ui::ScreenKind root;
    std::string auth_url;
    std::optional<std::string> router_url;
    std::optional<std::string> direct_addr;
  };
  const std::vector<ModeCase> cases{
      {{"--direct"}, ui::ScreenKind::LoadingGate, "", std::nullopt, "127.0.0.1:7778"},
      {{}, ui::ScreenKind::Login, "https://auth.invalid", "https://router.invalid", std::nullopt},
  };
  for (const ModeCase& c : cases) {
    // SOCIAL_URL is set for both rows, since the social address is expected in the client state in
    // either mode. std::get throws if the command line was refused, which fails the test.
    EarlyStart early{std::get<Args>(parse(c.argv, {{"SOCIAL_URL", "wss://s.test/ws"}})),
                     platform::Runtime::create(), gfx::Font::builtin()};
    const std::unique_ptr<MainState> state = build_main_state(std::move(early), MainOptions{});
    const game::ClientState& client = *state->client;
    ASSERT_EQ(client.screen_stack.size(), 1u);
    EXPECT_EQ(client.screen_stack.at(0).type_id(), c.root);
    if (c.root == ui::ScreenKind::Login) {
      // The real sign-in screen, not a placeholder of its kind.
      EXPECT_NE(dynamic_cast<const screens::LoginScreen*>(&client.screen_stack.at(0)), nullptr);
    }
    EXPECT_EQ(client.auth_url, c.auth_url);
    EXPECT_EQ(client.router_url, c.router_url);
    EXPECT_EQ(client.direct_server_addr, c.direct_addr);
    EXPECT_EQ(client.social_url, "wss://s.test/ws");
    // Building the state must not connect yet, nor mark the processor as stopped, in either mode.
    EXPECT_EQ(state->session->connect_count(), 0u);
    EXPECT_FALSE(state->processor.stop);
  }
}

}  // namespace
}  // namespace ferrow::app
