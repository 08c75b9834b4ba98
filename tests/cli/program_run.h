// Running a program of the build as a user runs it, for the tests of the
// `tolmeda` command.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/temp_dir.h"

extern char** environ;

namespace tolmeda::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where a program's standard output goes.
enum class StandardOutput {
  kFile,    // a file, read back into ProgramRun::out
  kFull,    // /dev/full: every write fails
  kClosed,  // no standard output at all
};

// Runs `program` with its output in files (no pipe can fill up) and the
// test's own environment.  Its standard input is the file `input_path`, or
// the test's own; its standard output goes to `output_path` when given (the
// run's `out` is then empty), or as `output` says.
inline ProgramRun run_program_on(const std::string& program, std::vector<std::string> arguments,
                                 const char* input_path, const char* output_path,
                                 StandardOutput output = StandardOutput::kFile) {
  TempDir dir;
  const std::string out = output_path ? output_path : dir.file("out"), err = dir.file("err");
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input_path) posix_spawn_file_actions_addopen(&actions, 0, input_path, O_RDONLY, 0);
  if (output == StandardOutput::kFile) {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else if (output == StandardOutput::kFull) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addclose(&actions, 1);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (!output_path) run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

inline ProgramRun run_program(const std::string& program, std::vector<std::string> arguments,
                              StandardOutput output = StandardOutput::kFile) {
  return run_program_on(program, std::move(arguments), nullptr, nullptr, output);
}

// As run_program, with the bytes `input` as the standard input.
inline ProgramRun run_program_with_input(const std::string& program, std::vector<std::string> arguments,
                                         std::string_view input, const char* output_path = nullptr) {
  TempDir dir;
  const std::string in = dir.write("in", input);
  return run_program_on(program, std::move(arguments), in.c_str(), output_path);
}

}  // namespace tolmeda::testing
