// Drives the scripted test engine (test_engine.c) through the real binding:
// points the add-in's folder at the engine's folder, gives the engine a script
// and a call log, and puts everything back afterwards.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "addin/core/addin_folder.h"
#include "addin/core/indizeak.h"
#include "tests/platform/temp_dir.h"

namespace tolmeda::testing {

class TestEngine {
 public:
  static constexpr char kScriptVariable[] = "TOLMEDA_TEST_ENGINE_SCRIPT";
  static constexpr char kLogVariable[] = "TOLMEDA_TEST_ENGINE_LOG";

  explicit TestEngine(std::string_view script_text = "") {
    quorvane::core::unbind_engine();
    quorvane::core::set_addin_folder(TEST_ENGINE_DIR);
    setenv(kScriptVariable, dir_.file("script").c_str(), 1);
    setenv(kLogVariable, dir_.file("log").c_str(), 1);
    script(script_text);
  }
  ~TestEngine() {
    quorvane::core::unbind_engine();
    quorvane::core::set_addin_folder("");
    unsetenv(kScriptVariable);
    unsetenv(kLogVariable);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  // Replaces the script (Windows-1252 bytes, the format of test_engine.c).
  void script(std::string_view text) const { dir_.write("script", text); }

  // The calls made so far, one line each.
  std::vector<std::string> calls() const {
    std::ifstream in(dir_.file("log"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void forget_calls() const { dir_.write("log", ""); }

  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace tolmeda::testing
