/*
 * Tests the indizeak binding to the dictionary engine through a scripted TestEngine: script lines
 * give the result and text the engine returns, and engine.calls() records each call as "name
 * args". The tests cover how an answer becomes itzulpena's text and GetTranslationRecord's record,
 * the 16-bit result range and its overflow error, and a buffer-filling answer. They also cover
 * Windows-1252 arguments, the load paths, the loaded flag, errors when the engine library is
 * missing, and the shared instance.
 */
#include "addin/core/indizeak.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "addin/core/addin_folder.h"
#include "platform/runtime_error.h"
#include "tests/core/test_engine.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/raises.h"

namespace quorvane::core {
namespace {

using tolmeda::testing::raised;
using tolmeda::testing::TempDir;
using tolmeda::testing::TestEngine;

// Every way the engine can answer, through the real binding.  `text` is the
// script's TEXT field: exactly the bytes the engine writes, "\0" a NUL.
struct AnswerCase {
  const char* name;
  // The result number the engine returns; values at or below 0 come back as that number in text.
  const char* result;
  std::string text;
  std::optional<std::string> itzulpena;  // nothing: the lookup raises overflow
  // The field after the first TAB up to the next TAB; empty when there is no TAB or the text reads
  // as "0".
  std::string record;
};
// For positive results the text runs up to the NUL with leading spaces dropped. Results outside
// the signed 16-bit range, such as 32768 or -32769, raise overflow.
const AnswerCase kAnswers[] = {
    {"not found", "0", "", "0", ""},
    {"negative", "-1", "", "-1", ""},
    {"lowest 16-bit value", "-32768", "", "-32768", ""},
    {"headword, record, further field", "1", "etxe\tR1\tR2\\0", "etxe\tR1\tR2", "R1"},
    {"leading spaces go", "1", "  etxe\tR1\\0", "etxe\tR1", "R1"},
    {"spaces before the NUL stay", "1", "etxe\tR1  \\0", "etxe\tR1  ", "R1  "},
    {"no TAB: no record", "1", "etxe R1\\0", "etxe R1", ""},
    {"empty engine text", "5", "\\0", "", ""},
    {"engine text \"0\" reads as not found", "1", "0\\0", "0", ""},
    {"highest 16-bit count", "32767", "a\tR\\0", "a\tR", "R"},
    {"above 16 bits", "32768", "a\tR\\0", std::nullopt, ""},
    {"below 16 bits", "-32769", "", std::nullopt, ""},
    {"Windows-1252 answer", "1", "ka\xF1oi\t\x9Cuvre \x80\\0", "kañoi\tœuvre €", "œuvre €"},
    {"no NUL: nothing of the text is dropped", "1", "etxe\tR1", "etxe\tR1", "R1"},
    {"bytes after the NUL are not the engine's text", "1", "etxe\tR1\\0xyz", "etxe\tR1", "R1"},
};

TEST(indizeak, ReadsEveryKindOfEngineAnswer) {
  TestEngine engine;
  indizeak dictionaries;
  for (const auto& c : kAnswers) {
    SCOPED_TRACE(c.name);
    // One script line per case: key, direction, result, then the engine's text.
    engine.script(std::string("etxe\t1\t") + c.result + "\t" + c.text + "\n");
    if (c.itzulpena) {
      EXPECT_EQ(dictionaries.itzulpena("etxe", "1"), *c.itzulpena);
      EXPECT_EQ(GetTranslationRecord("etxe", "1"), c.record);
    } else {
      const auto e = raised([&] { dictionaries.itzulpena("etxe", "1"); });
      ASSERT_TRUE(e) << "no overflow";
      EXPECT_EQ(e->number(), platform::kErrOverflow);
      // GetTranslationRecord lets the same overflow propagate.
      EXPECT_TRUE(raised([] { GetTranslationRecord("etxe", "1"); }));
    }
  }
}

TEST(indizeak, AnswerFillingTheWholeBufferIsReadWithoutOverrun) {
  TestEngine engine;
  // kResultBufferSize - 3 bytes of record, plus "h", TAB and NUL, fill the buffer exactly.
  const std::string record(kResultBufferSize - 3, 'x');
  engine.script("k\t2\t1\th\t" + record + "\\0\n");  // headword, TAB, record, NUL: 4096 bytes
  EXPECT_EQ(GetTranslationRecord("k", "2"), record);
  // Without a NUL the engine writes 4096 bytes ending in "y" and drops "z"; reading stops at the
  // buffer's end.
  engine.script("k\t2\t1\th\t" + record + "yz\n");  // 4097 bytes offered: the engine stops at 4096
  EXPECT_EQ(GetTranslationRecord("k", "2"), record + "y");
}

TEST(indizeak, PassesKeyAndDirectionAsWindows1252) {
  TestEngine engine;
  indizeak dictionaries;
  // "ñ" is sent as the single byte F1, and the direction passes unchanged; with nothing scripted
  // the answer reads as "0".
  EXPECT_EQ(dictionaries.itzulpena("kañoi", "2"), "0");
  ASSERT_EQ(engine.calls().size(), 1u);
  EXPECT_EQ(engine.calls()[0], "itzulpena_lortu ka\xF1oi|2");
}

TEST(indizeak, LoadsBothDirectionsFromTheAddinFolder) {
  TestEngine engine;
  indizeak dictionaries;
  dictionaries.Kargatu();
  EXPECT_TRUE(dictionaries.Kargatuak());
  const std::string folder = TEST_ENGINE_DIR;
  ASSERT_EQ(engine.calls().size(), 1u);
  // A single call carries the file paths and numbers for both directions, all taken from the
  // add-in folder.
  EXPECT_EQ(engine.calls()[0], "hasieratu " + folder + "/EUFR_06.TXT|" + folder + "/hzeuvc06.txt|17468|" +
                                   folder + "/FREU_06.TXT|" + folder + "/hzfrvc06.txt|19005");
}

// The loaded flag after a sequence of loads and releases with scripted results.
TEST(indizeak, LoadedFlagFollowsTheEngineResults) {
  struct Step {
    const char* operation;  // "load" or "release"
    int result;
    bool loaded_after;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"load succeeds", {{"load", 1, true}}},
      {"load fails", {{"load", 0, false}}},
      {"only 1 counts as loaded", {{"load", 2, false}}},
      {"failed reload clears the flag", {{"load", 1, true}, {"load", 0, false}}},
      {"release succeeds", {{"load", 1, true}, {"release", 1, false}}},
      {"failed release counts as loaded", {{"load", 1, true}, {"release", 0, true}}},
      {"failed release of a never-loaded instance counts as loaded", {{"release", 0, true}}},
      {"release after a failed load", {{"load", 0, false}, {"release", 1, false}}},
  };
  // One engine serves all cases, but each case gets a new instance. Only a load result of 1 sets
  // the flag, and only a release result of 1 clears it; a failed release sets the flag even on a
  // never-loaded instance.
  TestEngine engine;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    indizeak dictionaries;
    EXPECT_FALSE(dictionaries.Kargatuak()) << "a new instance is not loaded";
    for (const auto& step : c.steps) {
      const bool load = std::string(step.operation) == "load";
      engine.script(std::string(load ? "hasieratu " : "berreskuratu ") + std::to_string(step.result) + "\n");
      if (load) {
        dictionaries.Kargatu();
      } else {
        dictionaries.deskargatu();
      }
      EXPECT_EQ(dictionaries.Kargatuak(), step.loaded_after) << step.operation;
    }
  }
}

TEST(indizeak, LookupCallsTheEngineEvenWhenNotLoaded) {
  // The load is scripted to fail, yet the lookup still reaches the engine and returns its answer.
  TestEngine engine("hasieratu 0\netxe\t1\t1\tetxe\tR\\0\n");
  indizeak dictionaries;
  dictionaries.Kargatu();
  ASSERT_FALSE(dictionaries.Kargatuak());
  EXPECT_EQ(dictionaries.itzulpena("etxe", "1"), "etxe\tR");
  const auto calls = engine.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "itzulpena_lortu etxe|1");
}

TEST(indizeak, MissingEngineLibraryRaisesFileNotFoundAndLeavesTheFlag) {
  TempDir empty;
  // With no engine bound and an empty add-in folder, the library cannot be found; each operation
  // must raise file-not-found naming it and leave the flag false.
  unbind_engine();
  set_addin_folder(empty.path().string());
  indizeak dictionaries;
  for (const char* operation : {"Kargatu", "deskargatu", "itzulpena"}) {
    SCOPED_TRACE(operation);
    const auto e = raised([&] {
      if (std::string(operation) == "Kargatu") dictionaries.Kargatu();
      if (std::string(operation) == "deskargatu") dictionaries.deskargatu();
      if (std::string(operation) == "itzulpena") dictionaries.itzulpena("etxe", "1");
    });
    ASSERT_TRUE(e) << "no error";
    EXPECT_EQ(e->number(), platform::kErrFileNotFound);
    EXPECT_NE(e->description().find("libmenkarot.so"), std::string::npos) << e->description();
    EXPECT_FALSE(dictionaries.Kargatuak());
  }
  // Drops the binding and the folder set here so later tests do not use the empty directory.
  unbind_engine();
  set_addin_folder("");
}

TEST(indizeak, OneInstanceForTheWholeAddin) {
  // indizeak_instance returns the same object on every call.
  EXPECT_EQ(&indizeak_instance(), &indizeak_instance());
}

}  // namespace
}  // namespace quorvane::core
