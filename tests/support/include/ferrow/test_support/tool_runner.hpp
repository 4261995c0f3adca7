/*
 * Runs a tool through the shell with its three standard streams redirected to files in a fresh
 * temporary directory, then reads the results into a ToolRun and deletes the directory. The call
 * blocks until the tool ends, and the tool inherits the caller's working directory and
 * environment.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace ferrow::test {

// The build tree (set by CTest), where the tools are.
inline std::filesystem::path build_dir() {
  const char* dir = std::getenv("FERROW_BUILD_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program with the given arguments and standard input in a private
// temporary directory, and collects its exit code and both outputs.
inline ToolRun run_tool(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::string& input) {
  // mkdtemp replaces the X's in place, so the pattern must be a writable string that outlives
  // dir_name.
  std::string pattern = (std::filesystem::temp_directory_path() / "ferrow-tool-XXXXXX").string();
  const char* dir_name = ::mkdtemp(pattern.data());
  if (dir_name == nullptr) return {};
  const std::filesystem::path dir(dir_name);
  const auto quote = [](const std::string& text) {
    std::string quoted = "'";
    // Single quotes stop every shell expansion; a quote itself closes, escapes and reopens them,
    // so a'b becomes 'a'\''b'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  };
  // The temporary stream closes at the end of this statement, so the input is flushed before the
  // shell opens it.
  std::ofstream(dir / "in", std::ios::binary) << input;
  std::string command = quote(program.string());
  for (const auto& arg : args) command += " " + quote(arg);
  command += " < " + quote((dir / "in").string()) + " > " + quote((dir / "out").string()) + " 2> " +
             quote((dir / "err").string());
  ToolRun run;
  const int status = std::system(command.c_str());
  // Stays -1 when the shell could not be started or did not exit normally.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto slurp = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  run.out = slurp(dir / "out");
  run.err = slurp(dir / "err");
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace ferrow::test
