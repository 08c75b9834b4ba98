/*
 * Tests the engine's side of the file pair. write_files builds a data file of entries and an index
 * whose header carries the entry count, data size and FNV-1a 64 checksum; Dictionary::parse or
 * Dictionary::load checks both files, and find answers by exact key. Helpers split, rejoin and
 * re-header the index, so damaged files can get past the checksum and reach the entry checks. An
 * error names a file, a line counted from 1 (or 0 when the file cannot be opened) and a message,
 * of which the tests match only a part. Finds are checked before and after kFindsBeforeKeyTable
 * calls, when the key table takes over.
 */
#include "peers/menkarot/dictionary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "peers/menkarot/answer.h"
#include "peers/menkarot/format.h"
#include "tests/menkarot/temp_dir.h"

namespace menkarot {
namespace {

const char* const kRecord = "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>maison<K><LAT><KM_EO2><KM_MS2>";

// Keys sorted as bytes: digits before letters, "etxe" before "etxetxo".
std::vector<Entry> sample_entries() {
  // write_files keeps entries in the order given, as the out-of-order case below shows. Entry n
  // sits on data line n and index line n + 1.
  return {
      {"9donostia", "Donostia", kRecord},
      {"etxe", "etxe", kRecord},
      {"etxetxo", "etxetxo", "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>maisonnette<K><LAT><KM_EO2><KM_MS2>"},
      {"ka8oi", "ka\xF1oi", kRecord},
  };
}

// The names "DATA" and "INDEX" are what every error's file field is compared against.
LoadResult parse(const Files& f) { return Dictionary::parse(f.data, f.index, "DATA", "INDEX"); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only text ending in '\n' becomes a line. A tail with no line end is dropped, and text without
  // any '\n' gives no lines.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets a '\n', so joined(lines_of(x)) equals x whenever x ends with a line end.
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Makes the header agree with the data again, so that a change to the data
// reaches the checks behind the checksum.
void reheader(Files& f) {
  std::vector<std::string> lines = lines_of(f.index);
  // lines[0] is the header and must exist. The count is the number of lines after it, while size
  // and checksum come from the data as it stands now.
  lines[0] = index_header(lines.size() - 1, f.data.size(), fnv1a64(f.data));
  f.index = joined(lines);
}

void edit_index_line(Files& f, std::size_t line, const std::function<void(std::string&)>& edit) {
  std::vector<std::string> lines = lines_of(f.index);
  // line counts from 1 like the error lines. at() throws for a line the index lacks.
  edit(lines.at(line - 1));
  f.index = joined(lines);
}

// The checksum's pass also counts the bytes below 0x20, eight at a time; a
// run with more of them than a byte can count must still be counted whole.
TEST(Checksum, CountsEveryControlByteAsAByteLoopDoes) {
  // A fixed seed makes every run draw the same bytes.
  std::mt19937 random(7);
  const auto random_bytes = [&](std::size_t size, int control_percent) {
    std::string text(size, ' ');
    for (char& c : text) {
      // About control_percent of the bytes fall below 0x20, and the rest lie from 0x20 to 0xFF.
      c = static_cast<int>(random() % 100) < control_percent ? static_cast<char>(random() % 0x20)
                                                             : static_cast<char>(0x20 + random() % 0xE0);
    }
    return text;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than a word", "a\tb\n"},
      {"only TABs, many rounds", std::string(20000, '\t')},
      {"only NULs", std::string(4099, '\0')},
      {"no control byte", std::string(3000, 'x')},
      {"half control bytes", random_bytes(10007, 50)},
      {"a few control bytes", random_bytes(65536, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t want = 0;
    // The expected count comes from a plain byte loop. The 20000 TABs go far beyond what one byte
    // can count.
    for (const char byte : c.bytes) want += static_cast<unsigned char>(byte) < 0x20 ? 1 : 0;
    std::size_t counted = 0;
    fnv1a64_counting_controls(c.bytes, counted);
    EXPECT_EQ(counted, want);
  }
}

// Only the exact key matches: no prefix, extension, case folding or headword. So "donostia" misses
// although "9donostia" is present.
TEST(Dictionary, FindsExactKeysOnly) {
  const LoadResult r = parse(write_files(sample_entries()));
  ASSERT_TRUE(r.dictionary) << r.error.to_string();
  EXPECT_EQ(r.dictionary->size(), 4u);
  struct Case {
    const char* key;
    const char* headword;  // null: not found
  };
  const Case cases[] = {
      {"etxe", "etxe"},           {"etxetxo", "etxetxo"}, {"9donostia", "Donostia"},
      {"ka8oi", "ka\xF1oi"},      {"donostia", nullptr},  {"ETXE", nullptr},
      {"etx", nullptr},           {"etxea", nullptr},     {"", nullptr},
      {"zzz", nullptr},           {"0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto found = r.dictionary->find(c.key);
    ASSERT_EQ(found.has_value(), c.headword != nullptr);
    if (found) {
      EXPECT_EQ(found->headword, c.headword);
    }
  }
  EXPECT_EQ(r.dictionary->find("etxe")->record, kRecord);
}

// Keys compare as unsigned bytes in the compiler's sort and in the search
// alike: bytes from 0x80 up come after every ASCII byte.
TEST(Dictionary, FindsKeysWithHighBytesAndKeysOfTheLongestLength) {
  // kMaxKeyBytes bytes of 0xFF sort after every other key.
  const std::string longest(kMaxKeyBytes, '\xFF');
  std::vector<Entry> entries = {
      {" ", "space", kRecord},  {"z", "z", kRecord},           {"\x80", "euro", kRecord},
      {"\xE9t\xE9", "\xE9t\xE9", kRecord}, {"\xE9t\xE9\xFF", "long", kRecord}, {longest, "last", kRecord},
  };
  const LoadResult r = parse(write_files(entries));
  ASSERT_TRUE(r.dictionary) << r.error.to_string();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.headword);
    const auto found = r.dictionary->find(e.key);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->headword, e.headword);
  }
  // Each absent text sits beside real keys: a prefix of a key, a byte between "z" and 0x80, the
  // longest key one byte short, and one byte longer.
  for (const std::string& absent : {std::string("\xE9"), std::string("\x7F"), longest.substr(1), longest + "\xFF"}) {
    EXPECT_FALSE(r.dictionary->find(absent)) << printable(absent);
  }
}

// After kFindsBeforeKeyTable finds the key table answers in place of the
// binary search: every key, and texts that are nearly keys (prefixes,
// extensions, one byte changed, high bytes), must be answered alike.
TEST(Dictionary, KeyTableFindsWhatTheSearchFinds) {
  std::mt19937 random(11);
  // Ten letters, including a space, an apostrophe, a digit and three high bytes, so keys mix every
  // byte class the sort separates.
  const std::string letters = "abez9 '\x80\xE9\xFF";
  std::vector<std::string> keys;
  for (int i = 0; i < 700; ++i) {
    std::string key;
    // Keys are 1 to 9 bytes long. Sorting and removing duplicates follows because parse refuses
    // keys out of order and duplicate keys.
    for (int n = 1 + static_cast<int>(random() % 9); n > 0; --n) key += letters[random() % letters.size()];
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<Entry> entries;
  // Headwords number the entries in key order, so a key's position in keys picks its entry.
  for (const std::string& k : keys) entries.push_back({k, "h" + std::to_string(entries.size()), kRecord});
  const LoadResult r = parse(write_files(entries));
  ASSERT_TRUE(r.dictionary) << r.error.to_string();

  std::vector<std::string> asked;
  for (const std::string& k : keys) {
    asked.push_back(k);
    // For a one-byte key this prefix is empty, which neither lookup path may find.
    asked.push_back(k.substr(0, k.size() - 1));
    asked.push_back(k + "a");
    std::string changed = k;
    // Flips the lowest bit of one byte, giving a text one byte away from a key.
    changed[random() % changed.size()] ^= 1;
    asked.push_back(changed);
  }
  // Enough texts that the second loop runs far past the switch to the key table.
  ASSERT_GT(asked.size(), 2u * kFindsBeforeKeyTable);
  // The first finds go to the binary search; the answers are kept.
  std::vector<std::string> searched;
  // Stops one find short of kFindsBeforeKeyTable, so the switch comes early in the next loop while
  // searched still holds binary-search answers to compare.
  for (std::uint32_t i = 0; i + 1 < kFindsBeforeKeyTable; ++i) {
    const auto found = r.dictionary->find(asked[i]);
    searched.push_back(found ? std::string(found->headword) : "-");
  }
  // Every key is found by its own headword, before and after the table.
  for (std::size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(printable(asked[i]));
    const auto found = r.dictionary->find(asked[i]);
    // lower_bound on the sorted keys gives the expected answer without going through the
    // dictionary.
    const auto at = std::lower_bound(keys.begin(), keys.end(), asked[i]);
    const bool is_key = at != keys.end() && *at == asked[i];
    ASSERT_EQ(found.has_value(), is_key);
    if (is_key) {
      EXPECT_EQ(found->headword, entries[static_cast<std::size_t>(at - keys.begin())].headword);
      EXPECT_EQ(found->record, kRecord);
    }
    if (i < searched.size()) {
      EXPECT_EQ(found ? std::string(found->headword) : "-", searched[i]);
    }
  }
}

TEST(Dictionary, EmptyDictionaryLoadsAndFindsNothing) {
  const Files files = write_files({});
  // The index of an empty dictionary is only its header: count 0, size 0 and the checksum of no
  // bytes.
  EXPECT_EQ(files.index, index_header(0, 0, fnv1a64("")) + "\n");
  const LoadResult r = parse(files);
  ASSERT_TRUE(r.dictionary) << r.error.to_string();
  // kFindsBeforeKeyTable + 1 finds, so the key-table path is also taken with no keys.
  for (std::uint32_t i = 0; i <= kFindsBeforeKeyTable; ++i) ASSERT_FALSE(r.dictionary->find("etxe"));
}

TEST(Dictionary, RefusesMalformedFilesNamingFileAndLine) {
  struct Case {
    const char* name;
    std::function<void(Files&)> corrupt;
    const char* file;
    std::size_t line;
    const char* message;
  };
  // Rewrites both files from edited entries, so header and data agree and the fault is caught by
  // the entry checks rather than the checksum.
  const auto entries_with = [](const std::function<void(std::vector<Entry>&)>& edit) {
    return [edit](Files& f) {
      std::vector<Entry> e = sample_entries();
      edit(e);
      f = write_files(e);
    };
  };
  const Case cases[] = {
      {"empty index", [](Files& f) { f.index.clear(); }, "INDEX", 1, "empty file"},
      {"header without line end", [](Files& f) { f.index = f.index.substr(0, f.index.find('\n')); },
       "INDEX", 1, "does not end with a line end"},
      {"not an index", [](Files& f) { f.index.replace(0, 8, "mankarot"); }, "INDEX", 1,
       "not a dictionary index"},
      {"header with a field too many",
       [](Files& f) { edit_index_line(f, 1, [](std::string& l) { l += " 0"; }); }, "INDEX", 1,
       "not a dictionary index"},
      {"other version", [](Files& f) { f.index.replace(15, 1, "1"); }, "INDEX", 1, "format version 1"},
      {"count not a number", [](Files& f) { f.index.replace(17, 1, "x"); }, "INDEX", 1,
       "bad entry count"},
      {"count with a sign", [](Files& f) { f.index.replace(17, 1, "+"); }, "INDEX", 1,
       "bad entry count"},
      {"count beyond what the index can hold", [](Files& f) { f.index.replace(17, 1, "99999999"); },
       "INDEX", 1, "bad entry count"},
      {"data size too large for a number",
       [](Files& f) {
         edit_index_line(f, 1, [](std::string& l) {
           // Twenty nines exceed the largest 64-bit unsigned value, so the size cannot be read
           // while count and checksum stay well-formed.
           l = "menkarot-index " + std::to_string(menkarot::kFormatVersion) + " 4 99999999999999999999 " + l.substr(l.rfind(' ') + 1);
         });
       },
       "INDEX", 1, "bad data size"},
      {"checksum not hexadecimal",
       [](Files& f) { edit_index_line(f, 1, [](std::string& l) { l.back() = 'G'; }); }, "INDEX", 1,
       "bad checksum"},
      {"index with CR LF line ends",
       [](Files& f) {
         std::string crlf;
         // Each '\n' becomes CR LF, so the header's checksum field ends in a CR and is no longer
         // hexadecimal.
         for (char c : f.index) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         f.index = crlf;
       },
       "INDEX", 1, "bad checksum"},
      {"data file of another size", [](Files& f) { f.data += "x"; }, "INDEX", 1,
       "does not belong to DATA"},
      {"truncated data file", [](Files& f) { f.data.resize(f.data.size() / 2); }, "INDEX", 1,
       "does not belong to DATA"},
      {"data file changed", [](Files& f) { f.data[20] ^= 1; }, "INDEX", 1, "the checksum differs"},
      {"index of another data file",
       [](Files& f) {
         std::vector<Entry> e = sample_entries();
         // The index comes from different entries, so its header does not fit the unchanged data.
         e[1].record = "adj.<KAT>";
         f.index = write_files(e).index;
       },
       "INDEX", 1, "does not belong to DATA"},
      {"last line without line end", [](Files& f) { f.index.pop_back(); }, "INDEX", 5,
       "does not end with a line end"},
      {"entry line missing", [](Files& f) { f.index.resize(f.index.rfind('\n', f.index.size() - 2) + 1); },
       "INDEX", 1, "announces 4 entries, the index holds 3"},
      {"entry line too many",
       [](Files& f) { f.index += lines_of(f.index).back() + "\n"; }, "INDEX", 6,
       "more entries than the header's 4"},
      {"field missing", [](Files& f) { edit_index_line(f, 3, [](std::string& l) { l.resize(l.rfind('\t')); }); },
       "INDEX", 3, "expected KEY TAB OFFSET TAB LENGTH"},
      {"field too many", [](Files& f) { edit_index_line(f, 3, [](std::string& l) { l += "\t1"; }); },
       "INDEX", 3, "expected KEY TAB OFFSET TAB LENGTH"},
      {"empty key", [](Files& f) { edit_index_line(f, 2, [](std::string& l) { l.erase(0, l.find('\t')); }); },
       "INDEX", 2, "key is empty"},
      {"key with a control character",
       [](Files& f) { edit_index_line(f, 3, [](std::string& l) { l[1] = '\x01'; }); }, "INDEX", 3,
       "key holds a control character"},
      {"key too long",
       [](Files& f) { edit_index_line(f, 2, [](std::string& l) { l.insert(0, 800, 'a'); }); }, "INDEX", 2,
       "key is too long"},
      {"keys out of order",
       entries_with([](std::vector<Entry>& e) { std::swap(e[1], e[2]); }), "INDEX", 4,
       "key out of order: \"etxe\" after \"etxetxo\""},
      {"duplicate keys", entries_with([](std::vector<Entry>& e) { e[2].key = "etxe"; }), "INDEX", 4,
       "duplicate key \"etxe\""},
      {"offset not a number",
       [](Files& f) { edit_index_line(f, 3, [](std::string& l) { l[l.find('\t') + 1] = 'x'; }); },
       "INDEX", 3, "bad offset"},
      {"negative offset",
       [](Files& f) { edit_index_line(f, 2, [](std::string& l) { l.insert(l.find('\t') + 1, "-"); }); },
       "INDEX", 2, "bad offset"},
      {"empty length", [](Files& f) { edit_index_line(f, 3, [](std::string& l) { l.resize(l.rfind('\t') + 1); }); },
       "INDEX", 3, "bad length"},
      {"offset past the end",
       [](Files& f) {
         edit_index_line(f, 5, [](std::string& l) {
           // Keeps the key but points far past the end of the small sample data.
           l = l.substr(0, l.find('\t')) + "\t4000000\t10";
         });
       },
       "INDEX", 5, "entry starts at byte 4000000"},
      {"length past the end",
       [](Files& f) { edit_index_line(f, 5, [](std::string& l) { l += "000"; }); }, "INDEX", 5,
       "runs past the end of DATA"},
      {"length one short",
       [](Files& f) { edit_index_line(f, 2, [](std::string& l) { --l.back(); }); }, "DATA", 1,
       "does not end with a line end"},
      {"entry of another key",
       [](Files& f) {
         // The first byte of the third entry's key changes at the same length, and reheader lets
         // the key check be reached.
         f.data[f.data.find("etxetxo")] = 'f';
         reheader(f);
       },
       "DATA", 3, "does not start with its key \"etxetxo\""},
      {"no TAB after the headword",
       [](Files& f) {
         // The same length, so that the index still fits the data.
         f.data[f.data.find("etxe\tetxe\t") + 9] = ' ';
         reheader(f);
       },
       "DATA", 2, "no TAB between the headword and the record"},
      {"record with a TAB", entries_with([](std::vector<Entry>& e) { e[3].record += "\tx"; }), "DATA", 4,
       "record holds a TAB"},
      {"record with a TAB before a later entry without its line end",
       // As many control bytes in all as well-formed entries hold: the TAB is
       // still the fault named, being the first.
       [](Files& f) {
         std::vector<Entry> e = sample_entries();
         e[1].record += "\tx";
         f = write_files(e);
         f.data.back() = 'x';
         reheader(f);
       },
       "DATA", 2, "record holds a TAB"},
      {"headword with a control byte and a record one short of its LF",
       [](Files& f) {
         std::vector<Entry> e = sample_entries();
         e[0].headword += "\x01";
         f = write_files(e);
         f.data[f.data.rfind('\n')] = 'x';
         reheader(f);
       },
       "DATA", 1, "headword holds a control character"},
      {"record with a NUL",
       entries_with([](std::vector<Entry>& e) { e[1].record += std::string(1, '\0') + "x"; }), "DATA", 2,
       "record holds a NUL"},
      {"record with a line end",
       [](Files& f) {
         // The first entry's length reaches over the second entry's line.
         std::vector<std::string> lines = lines_of(f.index);
         const std::size_t second_end = f.data.find('\n', f.data.find('\n') + 1);
         // second_end is the data offset of the second LF. The first entry starts at 0, so this
         // length takes in the first entry's LF, and the second entry's index line is dropped.
         lines[1] = lines[1].substr(0, lines[1].rfind('\t') + 1) + std::to_string(second_end);
         lines.erase(lines.begin() + 2);
         f.index = joined(lines);
         reheader(f);
       },
       "DATA", 1, "record holds a line end"},
      {"empty headword", entries_with([](std::vector<Entry>& e) { e[0].headword.clear(); }), "DATA", 1,
       "headword is empty"},
      {"headword too long",
       entries_with([](std::vector<Entry>& e) { e[2].headword.assign(kMaxHeadwordBytes + 1, 'h'); }), "DATA",
       3, "headword is too long"},
      {"bytes after the last entry",
       [](Files& f) {
         f.data += "zz\tzz\tx\n";
         reheader(f);
       },
       "DATA", 5, "bytes after the last entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files files = write_files(sample_entries());
    // Each case starts from fresh valid files, and the load must fail naming the expected file,
    // line and message part.
    c.corrupt(files);
    const LoadResult r = parse(files);
    EXPECT_FALSE(r.dictionary);
    EXPECT_EQ(r.error.file, c.file);
    EXPECT_EQ(r.error.line, c.line);
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
  }
}

TEST(Dictionary, LoadNamesTheFileThatCannotBeRead) {
  menkarot_test::TempDir dir;
  const Files files = write_files(sample_entries());
  const std::string data = dir.write("EUFR_06.TXT", files.data);
  const std::string index = dir.write("hzeuvc06.txt", files.index);
  const std::string pipe = dir.path("pipe.TXT");  // nobody writes to it: opening it must not wait
  // The pipe is an existing file that is not a regular file.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path("Hizt\xC3\xA9gia"));
  struct Case {
    const char* name;
    std::string data_path;
    std::string index_path;
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {"missing data file", dir.path("none.TXT"), index, dir.path("none.TXT"), "cannot open"},
      {"missing index", data, dir.path("none.txt"), dir.path("none.txt"), "cannot open"},
      {"folder instead of a file", dir.path(""), index, dir.path(""), "not a regular file"},
      {"named pipe instead of a file", pipe, index, pipe, "not a regular file"},
      {"path in the caller's code page", dir.path("\xE9t\xE9.TXT"), index, dir.path("\xC3\xA9t\xC3\xA9.TXT"),
       "cannot open"},
      // Found once read as Windows-1252, but a folder: the reason is the one
      // of the file found, not that the name as given does not exist.
      {"folder named in the caller's code page", dir.path("Hizt\xE9gia"), index,
       dir.path("Hizt\xC3\xA9gia"), "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadResult r = Dictionary::load(c.data_path, c.index_path);
    EXPECT_FALSE(r.dictionary);
    EXPECT_EQ(r.error.file, c.file);
    EXPECT_EQ(r.error.line, 0u);
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
  }
  // The same directory still loads the valid pair, so each failure above comes from its paths
  // alone.
  const LoadResult ok = Dictionary::load(data, index);
  ASSERT_TRUE(ok.dictionary) << ok.error.to_string();
  EXPECT_TRUE(ok.dictionary->find("ka8oi"));
}

TEST(Dictionary, FindsAFolderNamedInTheCallersCodePage) {
  menkarot_test::TempDir dir;
  const Files files = write_files(sample_entries());
  // The folder's name is UTF-8 on disk; the caller names it in Windows-1252.
  std::filesystem::create_directory(dir.path("Hizt\xC3\xA9gia"));
  // Both files sit in a folder whose name on disk is UTF-8. load, given the Windows-1252 spelling
  // of the folder part, must still find them.
  dir.write("Hizt\xC3\xA9gia/EUFR_06.TXT", files.data);
  dir.write("Hizt\xC3\xA9gia/hzeuvc06.txt", files.index);
  const LoadResult r =
      Dictionary::load(dir.path("Hizt\xE9gia/EUFR_06.TXT"), dir.path("Hizt\xE9gia/hzeuvc06.txt"));
  ASSERT_TRUE(r.dictionary) << r.error.to_string();
}

// Random damage to valid files, with the header made to agree half of the
// time so that damage reaches the entry checks: the load fails cleanly or
// gives a dictionary whose every answer stays inside the buffer.
TEST(Dictionary, SurvivesRandomCorruption) {
  std::vector<Entry> entries = sample_entries();
  // An entry whose record passes 5000 bytes, so its answer has to be cut.
  entries.push_back({"zz", "zz", std::string(5000, 'x') + "<A>" + kRecord});
  const Files valid = write_files(entries);
  // A fixed seed keeps the 3000 rounds the same on every run.
  std::mt19937 rng(20261216);
  // pick(n) is uniform over 0 to n - 1 and needs n above zero, which the empty check before each
  // use ensures.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const char interesting[] = {'\t', '\n', '\0', '0', '9', '<', '>', ' ', 'A', '\xFF'};
  auto buffer = std::make_unique<char[]>(kAnswerBufferBytes);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    Files f = valid;
    const int damages = 1 + static_cast<int>(pick(3));
    for (int d = 0; d < damages; ++d) {
      std::string& target = pick(2) == 0 ? f.data : f.index;
      if (target.empty()) continue;
      const std::size_t at = pick(target.size());
      // Overwrite with a byte that matters to the format, overwrite with any byte, insert such a
      // byte, erase 1 to 8 bytes, or truncate at the position.
      switch (pick(5)) {
        case 0: target[at] = interesting[pick(sizeof interesting)]; break;
        case 1: target[at] = static_cast<char>(pick(256)); break;
        case 2: target.insert(at, 1, interesting[pick(sizeof interesting)]); break;
        case 3: target.erase(at, 1 + pick(8)); break;
        case 4: target.resize(at); break;
      }
    }
    // reheader needs a header line, so it runs only while the index still holds a '\n'.
    if (pick(2) == 0 && f.index.find('\n') != std::string::npos) reheader(f);
    const LoadResult r = parse(f);
    if (!r.dictionary) {
      EXPECT_FALSE(r.error.message.empty());
      continue;
    }
    ++loaded;
    for (const Entry& e : entries) {
      if (const auto found = r.dictionary->find(e.key)) {
        const int n = write_answer(found->headword, found->record, buffer.get());
        // An answer holds at least one headword byte and the TAB, and together with its NUL must
        // fit in kAnswerBufferBytes.
        ASSERT_GT(n, 1);
        ASSERT_LT(static_cast<std::size_t>(n), kAnswerBufferBytes);
      }
    }
  }
  EXPECT_GT(loaded, 0);  // some damage only touches record text
}

}  // namespace
}  // namespace menkarot
