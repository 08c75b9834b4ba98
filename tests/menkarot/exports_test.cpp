/*
 * Exercises the menkarot engine only through its C exports. hasieratu loads both directions from a
 * data file and an index file each, and hasieratu_norabidea loads a single direction.
 * itzulpena_lortu writes "headword TAB record" for a key into a caller's buffer, sarrerak_bilatu
 * and sarrera_lortu search and read the sorted key index, and berreskuratu releases what was
 * loaded. What the engine loads stays loaded between calls, so the fixture releases it before and
 * after every test. Each test writes its files with menkarot::write_files into its own TempDir.
 * The tests check return codes, buffers left unwritten, stderr messages, cutting of long entries
 * and the library's export names.
 */
#include "peers/menkarot/menkarot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "peers/menkarot/format.h"
#include "platform/dynamic_library.h"
#include "tests/menkarot/temp_dir.h"

namespace {

using menkarot::Entry;
using menkarot::Files;

// Records for directions 1 and 2; the tests only compare them back byte for byte, so their inner
// text is never read here.
const char* const kEtxe = "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>maison<K><LAT><KM_EO2><KM_MS2>";
const char* const kMaison = "nf.<KAT><AEO><AMS><KM_EO1><KM_MS1>etxe<K><LAT><KM_EO2><KM_MS2>";

// The two directions' four files in a fresh folder, loaded through the
// library's own exports.  Every test starts and ends with nothing loaded.
class Engine : public ::testing::Test {
 protected:
  // Released in SetUp as well, because another suite in the same process may have left data
  // loaded.
  void SetUp() override { berreskuratu(); }
  void TearDown() override { berreskuratu(); }

  // Field order matches hasieratu's arguments: data then index for direction 1, then data then
  // index for direction 2.
  struct Paths {
    std::string eufr, hzeuvc, freu, hzfrvc;
  };

  // write_files turns one direction's entries into the text of its data file and its index file.
  // The prefix lets a second set sit beside the first in the same folder, as
  // ReloadReplacesTheLoadedData needs.
  Paths write(const std::string& prefix, const std::vector<Entry>& eufr, const std::vector<Entry>& freu) {
    const Files eu = menkarot::write_files(eufr);
    const Files fr = menkarot::write_files(freu);
    return {dir_.write(prefix + "EUFR_06.TXT", eu.data), dir_.write(prefix + "hzeuvc06.txt", eu.index),
            dir_.write(prefix + "FREU_06.TXT", fr.data), dir_.write(prefix + "hzfrvc06.txt", fr.index)};
  }
  // Two entries have a key that differs from their headword ("9donostia" and "Donostia", "4et4e"
  // and "\xE9t\xE9"), so the tests can tell which of the two the engine matches and which it
  // writes.
  Paths write_default() {
    return write("", {{"9donostia", "Donostia", kEtxe}, {"etxe", "etxe", kEtxe}},
                 {{"4et4e", "\xE9t\xE9", kMaison}, {"maison", "maison", kMaison}});
  }

  // The default counts are only passed along; CountsPassedWithThePathsAreAdvisory shows that any
  // value loads.
  static int load(const Paths& p, int n1 = 17468, int n2 = 19005) {
    return hasieratu(p.eufr.c_str(), p.hzeuvc.c_str(), n1, p.freu.c_str(), p.hzfrvc.c_str(), n2);
  }

  // The buffer, filled with a mark so that a call that must leave it alone
  // can be checked; allocated at exactly its size for the sanitizer.
  std::unique_ptr<char[]> buffer() {
    auto b = std::make_unique<char[]>(MENKAROT_ANSWER_BUFFER_BYTES);
    std::fill_n(b.get(), MENKAROT_ANSWER_BUFFER_BYTES, '#');
    return b;
  }
  // True only when no byte of the whole buffer was written, including bytes past any terminating
  // NUL.
  static bool untouched(const char* b) {
    return std::all_of(b, b + MENKAROT_ANSWER_BUFFER_BYTES, [](char c) { return c == '#'; });
  }

  // Made anew for each test and removed with its files when the fixture is destroyed.
  menkarot_test::TempDir dir_;
};

TEST_F(Engine, LoadsBothDirectionsAndAnswersHeadwordTabRecord) {
  ASSERT_EQ(load(write_default()), 1);
  auto b = buffer();
  // The return value counts the answer's bytes without the terminating NUL, as the strlen
  // comparison checks.
  const int n = itzulpena_lortu("etxe", "1", b.get());
  EXPECT_EQ(n, static_cast<int>(std::strlen(b.get())));
  EXPECT_EQ(std::string(b.get()), std::string("etxe\t") + kEtxe);
  // The key is the coded "4et4e" but the answer starts with the stored headword bytes, not with
  // the key.
  ASSERT_GT(itzulpena_lortu("4et4e", "2", b.get()), 0);
  EXPECT_EQ(std::string(b.get()), std::string("\xE9t\xE9\t") + kMaison);
}

TEST_F(Engine, ResultsOtherThanFoundLeaveTheBufferAlone) {
  ASSERT_EQ(load(write_default()), 1);
  const std::string long_key(5000, 'a');
  struct Case {
    const char* name;
    const char* key;
    const char* direction;
    bool with_buffer;
    int want;
  };
  // Lookup is an exact match on the stored key. "9etxe" and "Donostia" miss, even though
  // "Donostia" is a headword. A key of the other direction misses too. The direction must be
  // exactly "1" or "2": "1 " and "12" are rejected, not read as a number prefix.
  const Case cases[] = {
      {"unknown key", "etxea", "1", true, MENKAROT_NOT_FOUND},
      {"letter case differs", "9etxe", "1", true, MENKAROT_NOT_FOUND},
      {"capital not coded", "Donostia", "1", true, MENKAROT_NOT_FOUND},
      {"key of the other direction", "maison", "1", true, MENKAROT_NOT_FOUND},
      {"empty key", "", "1", true, MENKAROT_NOT_FOUND},
      {"key longer than any", long_key.c_str(), "2", true, MENKAROT_NOT_FOUND},
      {"direction 3", "etxe", "3", true, MENKAROT_BAD_ARGUMENT},
      {"empty direction", "etxe", "", true, MENKAROT_BAD_ARGUMENT},
      {"direction with a space", "etxe", "1 ", true, MENKAROT_BAD_ARGUMENT},
      {"direction 12", "etxe", "12", true, MENKAROT_BAD_ARGUMENT},
      {"null key", nullptr, "1", true, MENKAROT_BAD_ARGUMENT},
      {"null direction", "etxe", nullptr, true, MENKAROT_BAD_ARGUMENT},
      {"null buffer", "etxe", "1", false, MENKAROT_BAD_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = buffer();
    EXPECT_EQ(itzulpena_lortu(c.key, c.direction, c.with_buffer ? b.get() : nullptr), c.want);
    // The buffer is checked even in the null-buffer case, where it was allocated but never handed
    // over.
    EXPECT_TRUE(untouched(b.get()));
  }
}

TEST_F(Engine, KeyAndDirectionAreOnlyRead) {
  ASSERT_EQ(load(write_default()), 1);
  // Text after the embedded NUL must be ignored by the lookup and left as it was.
  char key[] = "etxe\0tail";
  char direction[] = "1\0x";
  auto b = buffer();
  ASSERT_GT(itzulpena_lortu(key, direction, b.get()), 0);
  // sizeof covers the whole array, so the bytes after the NUL are compared too.
  EXPECT_EQ(std::memcmp(key, "etxe\0tail", sizeof key), 0);
  EXPECT_EQ(std::memcmp(direction, "1\0x", sizeof direction), 0);
}

TEST_F(Engine, NotLoadedBeforeLoadAndAfterRelease) {
  auto b = buffer();
  EXPECT_EQ(itzulpena_lortu("etxe", "1", b.get()), MENKAROT_NOT_LOADED);
  // A null key is rejected as a bad argument even while nothing is loaded, so arguments are
  // checked before the loaded state.
  EXPECT_EQ(itzulpena_lortu(nullptr, "1", b.get()), MENKAROT_BAD_ARGUMENT);
  // Releasing with nothing loaded still reports success.
  EXPECT_EQ(berreskuratu(), 1);  // nothing loaded: still released
  const Paths p = write_default();
  ASSERT_EQ(load(p), 1);
  EXPECT_EQ(berreskuratu(), 1);
  EXPECT_EQ(itzulpena_lortu("etxe", "1", b.get()), MENKAROT_NOT_LOADED);
  EXPECT_EQ(itzulpena_lortu("maison", "2", b.get()), MENKAROT_NOT_LOADED);
  EXPECT_TRUE(untouched(b.get()));
  // After a release the same files load again.
  ASSERT_EQ(load(p), 1);  // and loads again
  EXPECT_GT(itzulpena_lortu("etxe", "1", b.get()), 0);
}

// Keys chosen so that a prefix match differs from a plain ordering: "etx" is
// a prefix of two keys but sorts before "etxe", and the high byte sorts last.
TEST_F(Engine, HeadwordIndexFindsKeyPrefixesInKeyOrder) {
  // Sorted by unsigned bytes, direction 1 holds "9donostia" at 0, "et" at 1, "etxe" at 2,
  // "etxetxo" at 3, "euskara" at 4 and "\xFF" "a" at 5.
  ASSERT_EQ(load(write("", {{"9donostia", "Donostia", kEtxe}, {"et", "et", kEtxe}, {"etxe", "etxe", kEtxe},
                             {"etxetxo", "etxetxo", kEtxe}, {"euskara", "euskara", kEtxe},
                             {"\xFF" "a", "\xFF" "a", kEtxe}},
                       {{"maison", "maison", kMaison}})),
            1);
  struct Case {
    const char* prefix;
    const char* direction;
    int want_count;
    int want_first;
  } cases[] = {
      {"", "1", 6, 0},        {"etx", "1", 2, 2},   {"etxe", "1", 2, 2},   {"et", "1", 3, 1},
      {"e", "1", 4, 1},       {"9", "1", 1, 0},     {"\xFF", "1", 1, 5},   {"etxea", "1", 0, 3},
      {"a", "1", 0, 1},       {"zz", "1", 0, 5},    {"\xFF" "b", "1", 0, 6}, {"Etxe", "1", 0, 1},
      {"m", "2", 1, 0},       {"etxe", "2", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " in " + c.direction);
    std::int32_t first = -7;
    EXPECT_EQ(sarrerak_bilatu(c.prefix, c.direction, &first), c.want_count);
    EXPECT_EQ(first, c.want_first);
  }
  auto b = buffer();
  // An index entry is written as "key TAB headword" with no record: 9 + 1 + 8 = 18 bytes.
  ASSERT_EQ(sarrera_lortu(0, "1", b.get()), 18);
  EXPECT_EQ(std::string(b.get()), "9donostia\tDonostia");
  ASSERT_GT(sarrera_lortu(5, "1", b.get()), 0);
  EXPECT_EQ(std::string(b.get()), "\xFF" "a\t\xFF" "a");
}

TEST_F(Engine, HeadwordIndexRefusesWhatItCannotAnswer) {
  std::int32_t first = -7;
  auto b = buffer();
  // Before any load, both index calls report NOT_LOADED.
  EXPECT_EQ(sarrerak_bilatu("e", "1", &first), MENKAROT_NOT_LOADED);
  EXPECT_EQ(sarrera_lortu(0, "1", b.get()), MENKAROT_NOT_LOADED);
  ASSERT_EQ(load(write_default()), 1);
  const std::string long_prefix(5000, 'e');
  struct Case {
    const char* name;
    const char* prefix;
    const char* direction;
    bool with_first;
    int want;
  } searches[] = {
      {"direction 3", "e", "3", true, MENKAROT_BAD_ARGUMENT},
      {"null prefix", nullptr, "1", true, MENKAROT_BAD_ARGUMENT},
      {"null direction", "e", nullptr, true, MENKAROT_BAD_ARGUMENT},
      {"null first", "e", "1", false, MENKAROT_BAD_ARGUMENT},
      {"prefix longer than any key", long_prefix.c_str(), "1", true, 0},
  };
  for (const Case& c : searches) {
    SCOPED_TRACE(c.name);
    first = -7;
    EXPECT_EQ(sarrerak_bilatu(c.prefix, c.direction, c.with_first ? &first : nullptr), c.want);
    // On a negative result first must stay at its -7 mark, unwritten.
    if (c.want < 0) {
      EXPECT_EQ(first, -7);
    }
  }
  // The default set has 2 keys in direction 1, so only 0 and 1 are valid positions; 2, negatives
  // and both int32 extremes report NOT_FOUND.
  for (const std::int32_t position : {-1, 2, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(sarrera_lortu(position, "1", b.get()), MENKAROT_NOT_FOUND);
  }
  EXPECT_EQ(sarrera_lortu(0, "x", b.get()), MENKAROT_BAD_ARGUMENT);
  EXPECT_EQ(sarrera_lortu(0, nullptr, b.get()), MENKAROT_BAD_ARGUMENT);
  // None of the refused reads above wrote into the buffer.
  EXPECT_TRUE(untouched(b.get()));
  // Checked after untouched(), since this call is given no buffer at all.
  EXPECT_EQ(sarrera_lortu(0, "1", nullptr), MENKAROT_BAD_ARGUMENT);
}

TEST_F(Engine, CountsPassedWithThePathsAreAdvisory) {
  const Paths p = write_default();
  // Zero, negative and extreme counts all load the same files.
  for (int n : {0, -1, 2, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(load(p, n, n), 1);
  }
}

TEST_F(Engine, ReloadReplacesTheLoadedData) {
  ASSERT_EQ(load(write_default()), 1);
  ASSERT_EQ(load(write("b-", {{"mendi", "mendi", kEtxe}}, {{"montagne", "montagne", kMaison}})), 1);
  auto b = buffer();
  // The old key "etxe" is gone after the second load, so a reload replaces the data rather than
  // merging with it.
  EXPECT_EQ(itzulpena_lortu("etxe", "1", b.get()), MENKAROT_NOT_FOUND);
  EXPECT_GT(itzulpena_lortu("mendi", "1", b.get()), 0);
  EXPECT_GT(itzulpena_lortu("montagne", "2", b.get()), 0);
}

TEST_F(Engine, FailedLoadLeavesNothingLoadedAndSaysWhyOnOneLine) {
  const Paths good = write_default();
  Paths bad_index = good;
  bad_index.freu = dir_.write("empty.TXT", "");
  bad_index.hzfrvc =
      dir_.write("bad.txt", menkarot::index_header(1, 0, menkarot::fnv1a64("")) + "\nx\t0\n");
  Paths missing = good;
  missing.freu = dir_.path("none.TXT");
  Paths null_path = good;
  struct Case {
    const char* name;
    Paths paths;
    bool null_data_path;
    std::string want;
  };
  const Case cases[] = {
      {"bad line in the second index", bad_index, false,
       "menkarot: " + bad_index.hzfrvc + ":2: expected KEY TAB OFFSET TAB LENGTH\n"},
      {"second data file missing", missing, false,
       "menkarot: " + missing.freu + ": cannot open: No such file or directory\n"},
      {"no path", null_path, true, "menkarot: no path given for the Basque-French data file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a good load, so the test also shows that a failed load drops data that
    // was already loaded.
    ASSERT_EQ(load(good), 1);
    ::testing::internal::CaptureStderr();
    const int result = hasieratu(c.null_data_path ? nullptr : c.paths.eufr.c_str(), c.paths.hzeuvc.c_str(),
                                 17468, c.paths.freu.c_str(), c.paths.hzfrvc.c_str(), 19005);
    // Each message is exactly one line: "menkarot: ", the path (and index line where known), the
    // reason and a newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.want);
    EXPECT_EQ(result, 0);
    auto b = buffer();
    EXPECT_EQ(itzulpena_lortu("etxe", "1", b.get()), MENKAROT_NOT_LOADED);
    EXPECT_EQ(itzulpena_lortu("maison", "2", b.get()), MENKAROT_NOT_LOADED);
  }
  // All-null arguments are refused with 0.
  EXPECT_EQ(hasieratu(nullptr, nullptr, 0, nullptr, nullptr, 0), 0);
}

// One direction loads alone and leaves the other as it was; a failed load of
// a direction leaves that direction unloaded and the other untouched.
TEST_F(Engine, OneDirectionLoadsAlone) {
  const Paths p = write_default();
  auto b = buffer();
  // Loading direction "2" alone leaves direction 1 NOT_LOADED.
  ASSERT_EQ(hasieratu_norabidea("2", p.freu.c_str(), p.hzfrvc.c_str(), 19005), 1);
  EXPECT_GT(itzulpena_lortu("maison", "2", b.get()), 0);
  EXPECT_EQ(itzulpena_lortu("etxe", "1", b.get()), MENKAROT_NOT_LOADED);
  ASSERT_EQ(hasieratu_norabidea("1", p.eufr.c_str(), p.hzeuvc.c_str(), 17468), 1);
  EXPECT_GT(itzulpena_lortu("etxe", "1", b.get()), 0);
  EXPECT_GT(itzulpena_lortu("maison", "2", b.get()), 0);

  struct Case {
    const char* name;
    const char* direction;
    std::string data, index;
    std::string want;  // on the standard error stream
  };
  const std::string missing = dir_.path("none.TXT");
  const Case cases[] = {
      {"a missing data file", "2", missing, p.hzfrvc,
       "menkarot: " + missing + ": cannot open: No such file or directory\n"},
      {"the other direction's index", "2", p.freu, p.hzeuvc,
       "menkarot: " + p.hzeuvc + ":1: does not belong to " + p.freu + ": it describes"},
      {"no such direction", "3", p.freu, p.hzfrvc, "menkarot: no such direction (\"1\" or \"2\")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(p), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(hasieratu_norabidea(c.direction, c.data.c_str(), c.index.c_str(), 0), 0);
    // rfind with position 0 matches only at the start, so this checks that stderr begins with the
    // expected text.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind(c.want, 0), 0u);
    EXPECT_GT(itzulpena_lortu("etxe", "1", b.get()), 0) << "the other direction stays";
    // A failed load of direction "2" unloads it. Direction "3" names no direction, so neither
    // direction is touched.
    if (std::string(c.direction) == "2") {
      EXPECT_EQ(itzulpena_lortu("maison", "2", b.get()), MENKAROT_NOT_LOADED);
    } else {
      EXPECT_GT(itzulpena_lortu("maison", "2", b.get()), 0) << "no direction was touched";
    }
  }
  EXPECT_EQ(hasieratu_norabidea(nullptr, p.eufr.c_str(), p.hzeuvc.c_str(), 0), 0);
  // A null data path fails and leaves direction 1, which was loaded, unloaded.
  EXPECT_EQ(hasieratu_norabidea("1", nullptr, p.hzeuvc.c_str(), 0), 0);
  EXPECT_EQ(itzulpena_lortu("etxe", "1", b.get()), MENKAROT_NOT_LOADED);
}

TEST_F(Engine, LongEntryIsCutAtItsLastWholeSection) {
  std::string record = kEtxe;
  while (record.size() < 6000) record += std::string("<A>") + kEtxe;
  ASSERT_EQ(load(write("", {{"egin", "egin", record}}, {})), 1);
  // Not filled with the mark, because only the answer's text is examined.
  auto b = std::make_unique<char[]>(MENKAROT_ANSWER_BUFFER_BYTES);
  const int n = itzulpena_lortu("egin", "1", b.get());
  ASSERT_GT(n, 0);
  ASSERT_LT(n, MENKAROT_ANSWER_BUFFER_BYTES);
  // Skips "egin\t", the 5 bytes of headword and tab.
  const std::string kept = std::string(b.get()).substr(5);
  EXPECT_EQ(record.compare(0, kept.size(), kept), 0);
  // The cut falls just before a "<A>" section start, never inside a section.
  EXPECT_EQ(record.compare(kept.size(), 3, "<A>"), 0);
  // Adding the next section (3 bytes of "<A>" plus the record) to the 5-byte prefix would leave no
  // room for the NUL, so the engine kept every section that fit.
  EXPECT_GT(kept.size() + 5 + 3 + std::strlen(kEtxe), MENKAROT_ANSWER_BUFFER_BYTES - 1u);
}

TEST_F(Engine, AddinFolderDictionariesLoad) {
  const char* folder = std::getenv("TOLMEDA_ADDIN_DIR");
  // Runs only when the variable names a folder holding the shipped files.
  if (folder == nullptr) GTEST_SKIP() << "TOLMEDA_ADDIN_DIR is not set";
  const std::string f(folder);
  EXPECT_EQ(load({f + "/EUFR_06.TXT", f + "/hzeuvc06.txt", f + "/FREU_06.TXT", f + "/hzfrvc06.txt"}), 1);
}

TEST(EngineLibrary, ExportsItsEntryPointsUndecorated) {
  platform::DynamicLibrary library("libmenkarot.so");
  // Each export looked up by its plain name must resolve to the same address the test was linked
  // against.
  EXPECT_EQ(library.entry<decltype(hasieratu_norabidea)>("hasieratu_norabidea"), &hasieratu_norabidea);
  EXPECT_EQ(library.entry<decltype(hasieratu)>("hasieratu"), &hasieratu);
  EXPECT_EQ(library.entry<decltype(itzulpena_lortu)>("itzulpena_lortu"), &itzulpena_lortu);
  EXPECT_EQ(library.entry<decltype(berreskuratu)>("berreskuratu"), &berreskuratu);
  EXPECT_EQ(library.entry<decltype(sarrerak_bilatu)>("sarrerak_bilatu"), &sarrerak_bilatu);
  EXPECT_EQ(library.entry<decltype(sarrera_lortu)>("sarrera_lortu"), &sarrera_lortu);
}

}  // namespace
