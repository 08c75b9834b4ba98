/*
 * Tests IniFile. parse reads sections of key=value lines, value looks a key up by section ignoring
 * letter case, set_value adds or replaces entries, and text writes the file out again. Most tests
 * parse what text wrote and compare it with what was set, including a randomized test over awkward
 * names and values. set_value refuses with kErrInvalidProcedureCall anything that would not read
 * back, and parse refuses malformed lines with kErrBadFileFormat, naming the source and line. read
 * loads a file from disk, choosing UTF-8 or Windows-1252 by its byte order mark.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/raises.h"

namespace platform {
namespace {

using tolmeda::testing::raised;
using tolmeda::testing::TempDir;

TEST(IniFile, ReadsSectionsKeysAndValues) {
  // Lines starting with ; or # are comments, CRLF ends a line like LF, blanks around keys and
  // values are dropped, and the last line needs no line end.
  const IniFile ini = IniFile::parse(
      "; settings\r\n"
      "# another comment\n"
      "\n"
      "[Support]\n"
      "  Email = laguntza@example.org  \n"
      "Web=\n"
      "[Help]\n"
      "Viewer=\"xdg-open\"\n"
      "Quoted=\"a\n"
      "Email=other\n"
      "[Support]\n"
      "Email=second\n"
      "Equals=a=b",
      "test.ini");
  // Web= gives an empty string, not nothing, and only a fully quoted value loses its quotes, so "a
  // stays as it is. A value is everything after the first =, so Equals gives a=b, and the second
  // [Support] section does not override the first Email.
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> want;
  } cases[] = {
      {"Support", "Email", "laguntza@example.org"},
      {"support", "EMAIL", "laguntza@example.org"},  // names ignore letter case; first wins
      {"Support", "Web", ""},
      {"Help", "Viewer", "xdg-open"},
      {"Help", "Quoted", "\"a"},
      {"Help", "Email", "other"},
      {"Support", "Equals", "a=b"},
      {"Support", "Missing", std::nullopt},
      {"Missing", "Email", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.value(c.section, c.key), c.want);
  }
}

TEST(IniFile, WritesWhatItReadsBackTheSame) {
  // set_value on a/X replaces A/x, because section and key names match whatever their letter case.
  IniFile ini = IniFile::parse("[A]\nx=1\n[Empty]\n[a]\ny=2\n", "test.ini");
  ini.set_value("B\\C", "name", "a value with = and ;");
  ini.set_value("a", "X", "3");  // an existing key, whatever its letter case
  const IniFile back = IniFile::parse(ini.text(), "again.ini");
  // Three sections come back: A, which also holds y, Empty, and the new B\C. So the lower-case [a]
  // header did not stay a section of its own, and the empty section keeps its place.
  ASSERT_EQ(back.sections().size(), 3u);
  EXPECT_EQ(back.sections()[1].name, "Empty");
  EXPECT_EQ(back.value("A", "x"), "3");
  EXPECT_EQ(back.value("A", "y"), "2");
  EXPECT_EQ(back.value("b\\c", "NAME"), "a value with = and ;");
}

// Values that the reader trims or unquotes are written between quotes.
TEST(IniFile, KeepsBlanksAndQuotesOfAValue) {
  // A wholly quoted value loses only its outer quotes, keeping the blanks, inner quotes and CR
  // between them.
  const IniFile read = IniFile::parse("[Hello]\nGreeting=\"  kaixo  \"\nQuoted=\"\"x\"\"\nCR=\"a\r\"\n", "in.ini");
  ASSERT_EQ(read.value("Hello", "Greeting"), "  kaixo  ");
  const IniFile back = IniFile::parse(read.text(), "out.ini");
  EXPECT_EQ(back.value("Hello", "Greeting"), "  kaixo  ");
  EXPECT_EQ(back.value("Hello", "Quoted"), "\"x\"");
  EXPECT_EQ(back.value("Hello", "CR"), "a\r");

  // These are values with blanks or tabs at an end, quotes at either end, or nothing at all. Each
  // is set in turn on the same key and read back after writing.
  const std::string values[] = {" v", "v\t", "\"v\"", "\"", "\"\"", "\" a \"", "a \"b\"", ""};
  IniFile written;
  for (const auto& v : values) {
    SCOPED_TRACE(v);
    written.set_value("S", "k", v);
    EXPECT_EQ(IniFile::parse(written.text(), "w.ini").value("S", "k"), v);
  }
}

// Flattens sections and entries, in order, into one string, such as [A]{x|1}[B], so two files can
// be compared in one check.
std::string bytes_of(const IniFile& ini) {
  std::string out;
  for (const auto& s : ini.sections()) {
    out += "[" + s.name + "]";
    for (const auto& e : s.entries) out += "{" + e.key + "|" + e.value + "}";
  }
  return out;
}

// Whatever the writer writes reads back as the same sections, keys and values:
// files built by set_value from awkward names and values, and files as people
// write them, parsed and written again.
TEST(IniFile, EveryWrittenFileReadsBackTheSame) {
  // The pieces are chosen to be awkward: blanks, quotes, =, comment and bracket signs, backslash,
  // line ends, multi-byte UTF-8 and the byte order mark.
  const std::vector<std::string> pieces = {"a", "Z", "0", " ", "\t", "\"", "=", ";", "#", "[", "]", "\\",
                                           "\r", "\n", "\xC3\xA9", "\xE2\x80\x99", "\xEF\xBB\xBF", "k"};
  // A fixed seed makes every run draw the same texts, so a failure repeats.
  std::mt19937 random(20261216);
  const auto text_of = [&](std::size_t max_pieces) {
    std::string t;
    // n runs from 0 to max_pieces, so empty names and values are drawn too.
    const std::size_t n = random() % (max_pieces + 1);
    for (std::size_t i = 0; i < n; ++i) t += pieces[random() % pieces.size()];
    return t;
  };
  std::size_t built = 0, parsed = 0;
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    IniFile ini;
    for (int i = 0; i < 8; ++i) {
      try {
        // set_value may refuse a name or value it could not write back, and only that kind of
        // refusal is allowed.
        ini.set_value(text_of(3), text_of(4), text_of(6));
      } catch (const RuntimeError& e) {
        ASSERT_EQ(e.number(), kErrInvalidProcedureCall);
      }
    }
    if (!ini.sections().empty()) ++built;
    const std::string written = ini.text();
    // Whatever set_value stored must read back unchanged after text.
    ASSERT_EQ(bytes_of(IniFile::parse(written, "w.ini")), bytes_of(ini)) << written;

    // A file as someone could write it by hand: lines of random pieces.
    std::string hand = "[" + text_of(3) + "]\n";
    for (int i = 0; i < 6; ++i) {
      // On average one line in four is a section header. The other lines are keys starting with k,
      // so they are never empty.
      hand += (random() % 4 == 0 ? "[" + text_of(2) + "]" : "k" + text_of(3) + "=" + text_of(6)) + "\n";
    }
    std::optional<IniFile> first;
    try {
      // Hand-made text may be malformed; such rounds are skipped before they are counted.
      first = IniFile::parse(hand, "hand.ini");
    } catch (const RuntimeError&) {
      continue;
    }
    ++parsed;
    const std::string again = first->text();
    ASSERT_EQ(bytes_of(IniFile::parse(again, "again.ini")), bytes_of(*first)) << hand << "\n---\n" << again;
  }
  // These thresholds make sure the random inputs were not nearly all refused, so the round trips
  // actually ran.
  EXPECT_GT(built, 1000u);
  EXPECT_GT(parsed, 200u) << "too few files parsed to test";
}

TEST(IniFile, RefusesToStoreWhatWouldNotReadBack) {
  struct Case {
    const char* name;
    std::string section, key, value;
  };
  const Case cases[] = {
      {"line break in a value", "S", "k", "a\nb"},
      {"empty key", "S", "", "v"},
      {"equals sign in a key", "S", "a=b", "v"},
      {"bracket in a section name", "S]", "k", "v"},
      {"comment-like key", "S", ";k", "v"},
      {"blank around a key", "S", " k", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini;
    const auto error = raised([&] { ini.set_value(c.section, c.key, c.value); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), kErrInvalidProcedureCall);
    // A refused call leaves the file unchanged, without even adding an empty section.
    EXPECT_TRUE(ini.sections().empty());
  }
}

TEST(IniFile, MalformedLinesNameTheSourceAndLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* where;
  } cases[] = {
      {"no equals sign", "[A]\nkey value\n", "s.ini, line 2"},
      {"key before a section", "key=value\n", "s.ini, line 1"},
      {"empty key", "[A]\n\n =x\n", "s.ini, line 3"},
      {"unclosed section", "[A\n", "s.ini, line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = raised([&] { IniFile::parse(c.text, "s.ini"); });
    ASSERT_TRUE(e) << "accepted";
    EXPECT_EQ(e->number(), kErrBadFileFormat);
    EXPECT_NE(e->description().find(c.where), std::string::npos) << e->description();
  }
}

TEST(IniFile, ReadsAWindows1252FileAndGivesNothingForAMissingOne) {
  TempDir dir;
  // With no byte order mark the file is read as Windows-1252, so the byte \xE9 becomes é in UTF-8.
  const auto ini = IniFile::read(dir.write("q.ini", "[A]\nName=Ibarkel \xE9t\xE9\n"));
  ASSERT_TRUE(ini.has_value());
  EXPECT_EQ(ini->value("A", "Name"), "Ibarkel été");
  // A missing file gives nothing, while a malformed one still raises.
  EXPECT_FALSE(IniFile::read(dir.file("absent.ini")).has_value());
  EXPECT_THROW(IniFile::read(dir.write("bad.ini", "junk\n")), RuntimeError);
}

TEST(IniFile, ReadsAFileThatStartsWithAByteOrderMark) {
  // Editors on Windows save UTF-8 with a byte order mark; the mark tells how to
  // read the rest.  Without it the file is Windows-1252.
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF[A]\r\nName=Ibarkel \xC3\xA9t\xC3\xA9\r\n"},
      {"UTF-8 with a mark, comment first", "\xEF\xBB\xBF; c\n[A]\nName=Ibarkel \xC3\xA9t\xC3\xA9\n"},
      {"Windows-1252 with CRLF", "[A]\r\nName=Ibarkel \xE9t\xE9\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<IniFile> ini;
    ASSERT_NO_THROW(ini = IniFile::read(dir.write("q.ini", c.bytes)));
    ASSERT_TRUE(ini.has_value());
    // All three encodings must give the same UTF-8 value.
    EXPECT_EQ(ini->value("A", "Name"), "Ibarkel \xC3\xA9t\xC3\xA9");
  }
  // parse also skips a leading mark in text given to it directly.
  EXPECT_EQ(IniFile::parse("\xEF\xBB\xBF[A]\nx=1\n", "s.ini").value("A", "x"), "1");
}

}  // namespace
}  // namespace platform
