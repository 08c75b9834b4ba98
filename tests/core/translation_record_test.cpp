/*
 * Tests the parser of translation records. read_record cuts a record into divisions and sections:
 * the text before a section's <KAT> is its category and the text after it is its body.
 * read_section_body splits a body at its field markers into head fields and sense blocks.
 * unindented_lines and sense_block_lines turn those into display lines that carry a field and an
 * indent. cut_at_marker is the splitter under all of this: it matches a marker in either letter
 * case. The helpers build well-formed bodies from field texts, and lines_of flattens a parsed body
 * back into texts for comparison.
 */
#include "addin/core/translation_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::core {
namespace {

using Texts = std::vector<std::string>;

// A well-formed sense block and section body, built from their fields.
std::string block(const std::string& eo1, const std::string& ms1, const Texts& items, const std::string& lat,
                  const std::string& eo2 = "", const std::string& ms2 = "") {
  // Each field's text comes before its marker. For example, block("", "", {"E1","E2"}, "F5") gives
  // "<KM_EO1><KM_MS1>E1<K>E2<K>F5<LAT><KM_EO2><KM_MS2>".
  std::string text = eo1 + "<KM_EO1>" + ms1 + "<KM_MS1>";
  for (const auto& item : items) text += item + "<K>";
  return text + lat + "<LAT>" + eo2 + "<KM_EO2>" + ms2 + "<KM_MS2>";
}
std::string body(const std::string& aeo, const std::string& ams, const Texts& blocks) {
  std::string text = aeo + "<AEO>" + ams + "<AMS>";
  // Sense blocks are joined by <KM>, with none before the first block, so one block gives no <KM>
  // at all.
  for (std::size_t i = 0; i < blocks.size(); ++i) text += (i ? "<KM>" : "") + blocks[i];
  return text;
}

// All display lines of a body, in order, as texts.
Texts lines_of(const SectionBody& b) {
  // The head lines (<AEO>, <AMS>) come first, then each sense block's lines in block order.
  Texts out;
  for (const auto& l : unindented_lines(b)) out.push_back(l.text);
  for (const auto& sb : b.sense_blocks) {
    for (const auto& l : sense_block_lines(sb)) out.push_back(l.text);
  }
  return out;
}

// Expected lines: the line table of the record format (indents 0, 3, 6).
TEST(TranslationRecord, BodyBecomesLinesInRecordOrder) {
  struct Case {
    const char* name;
    std::string body;
    Texts want;
  } cases[] = {
      {"worked example", body("F1", "", {block("", "", {"E1", "E2"}, "F5")}),
       {"F1", "      E1", "      E2", "   F5"}},
      {"every field", body("A", "B", {block("C", "D", {"E"}, "F", "G", "H")}),
       {"A", "B", "   C", "   D", "      E", "   F", "   G", "   H"}},
      {"no <K>: the text before <LAT> is the <LAT> field", body("", "", {"<KM_EO1><KM_MS1>L<LAT><KM_EO2><KM_MS2>"}),
       {"   L"}},
      {"two <K> in a row: an empty item", body("", "", {block("", "", {"E1", ""}, "")}), {"      E1", "      "}},
      {"empty <AEO>: next line is the <AMS> field", body("", "M", {block("x", "", {}, "")}), {"M", "   x"}},
      {"text after <KM_MS2> is dropped", body("", "", {block("", "", {"E"}, "") + "tail"}), {"      E"}},
      {"several sense blocks", body("H", "", {block("", "", {"a"}, ""), block("s", "", {"b"}, "")}),
       {"H", "      a", "   s", "      b"}},
      {"markers in any letter case", "F1<aeo><Ams>s<km_eo1><Km_Ms1>E1<k>E2<K>l<lat><km_eo2><KM_ms2><km>x<KM_EO1>",
       {"F1", "   s", "      E1", "      E2", "   l", "   x"}},
      {"inline markup stays", body("", "", {block("", "", {"<B>etxe<I>"}, "")}), {"      <B>etxe<I>"}},
      {"spaces are text", body(" ", "", {block("", "", {}, "")}), {" "}},
  };
  // An empty field makes no line, but an empty equivalent between two <K> still makes an indented
  // line. A field of spaces is text and keeps its line. In the letter-case case, the text after
  // <km> starts a second block that holds only the <KM_EO1> text "x".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(read_section_body(c.body)), c.want);
  }
}

TEST(TranslationRecord, LinesTellTheirFieldAndIndent) {
  // <AMS> is empty, so the head has only the "A" line. The block has the <KM_MS1> line "m" and one
  // equivalent, "E".
  const SectionBody b = read_section_body(body("A", "", {block("", "m", {"E"}, "")}));
  const auto head = unindented_lines(b);
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0].field, Field::kAeo);
  EXPECT_TRUE(head[0].unindented());
  const auto lines = sense_block_lines(b.sense_blocks[0]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].field, Field::kKmMs1);
  EXPECT_EQ(lines[1].field, Field::kEquivalent);
  EXPECT_FALSE(lines[1].unindented());
  // Head fields sit at indent 0, block fields at 3, and equivalents at 6.
  EXPECT_EQ(indent_of(Field::kEquivalent), 6);
  EXPECT_EQ(indent_of(Field::kLat), 3);
  EXPECT_EQ(indent_of(Field::kAms), 0);
}

TEST(TranslationRecord, MissingMarkersReadAsEmptyFields) {
  struct Case {
    const char* name;
    std::string body;
    Texts want;
  } cases[] = {
      {"no <AEO>: the text goes to <AMS>", "F<AMS><KM_EO1><KM_MS1>E<K><LAT><KM_EO2><KM_MS2>", {"F", "      E"}},
      {"no <AEO> nor <AMS>", "<KM_EO1><KM_MS1>E<K><LAT><KM_EO2><KM_MS2>", {"      E"}},
      {"no <KM_EO1>: its text goes to <KM_MS1>", "<AEO><AMS>m<KM_MS1>E<K><LAT><KM_EO2><KM_MS2>", {"   m", "      E"}},
      {"no <LAT>: text goes to <KM_EO2>", "<AEO><AMS><KM_EO1><KM_MS1>E<K>x<KM_EO2><KM_MS2>", {"      E", "   x"}},
      {"sense block ends early", "<AEO><AMS><KM_EO1><KM_MS1>E<K>", {"      E"}},
      {"empty body", "", {}},
  };
  // A missing marker leaves its field empty, and text with no marker of its own goes to the next
  // marker that is present. An empty body gives no lines.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(read_section_body(c.body)), c.want);
  }
}

TEST(TranslationRecord, CutsDivisionsSectionsAndCategories) {
  const std::string b1 = body("one", "", {block("", "", {"E1"}, "")});
  const std::string b2 = body("two", "", {block("", "", {"E2"}, "")});
  const std::string b3 = body("three", "", {block("", "", {"E3"}, "")});
  // <A> starts a new section and <h> a new division, in either letter case. The third section
  // starts with <KAT>, so its category is empty, and everything after its second <KAT> is dropped.
  const std::string record = "iz.<KAT>" + b1 + "<A>adj. '(Ipar.)'<KAT>" + b2 + "<h><KAT>" + b3 + "<KAT>ignored<K>x";
  const auto divisions = read_record(record);
  ASSERT_EQ(divisions.size(), 2u);
  ASSERT_EQ(divisions[0].sections.size(), 2u);
  ASSERT_EQ(divisions[1].sections.size(), 1u);
  EXPECT_EQ(divisions[0].sections[0].category, "iz.");
  EXPECT_EQ(divisions[0].sections[0].body_text, b1);
  // The category keeps its quotes, parentheses and dots exactly as written.
  EXPECT_EQ(divisions[0].sections[1].category, "adj. '(Ipar.)'") << "category text unchanged";
  EXPECT_EQ(divisions[1].sections[0].category, "") << "section without category";
  EXPECT_EQ(divisions[1].sections[0].body_text, b3) << "text after a second <KAT> is ignored";
  EXPECT_EQ(lines_of(divisions[1].sections[0].body), (Texts{"three", "      E3"}));
}

TEST(TranslationRecord, SectionWithoutKatIsABodyWithoutCategory) {
  // With no <KAT>, the whole text is the body and the category is empty.
  const auto divisions = read_record("F<AEO>");
  ASSERT_EQ(divisions.size(), 1u);
  ASSERT_EQ(divisions[0].sections.size(), 1u);
  EXPECT_EQ(divisions[0].sections[0].category, "");
  EXPECT_EQ(lines_of(divisions[0].sections[0].body), Texts{"F"});
}

TEST(TranslationRecord, SplitsJoinedSectionBodies) {
  // Any of <A>, <a>, <H>, <h> splits the text. An empty text still gives one empty piece, not
  // none.
  EXPECT_EQ(split_section_bodies("a<A>b<H>c<h>d<a>e"), (Texts{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(split_section_bodies(""), Texts{""});
}

TEST(TranslationRecord, CutAtMarkerIgnoresCaseOnly) {
  // "<KM>" matches "<km>" but not the start of "<KM_EO1>", whose next byte after "<KM" is "_" and
  // not ">".
  const auto pieces = cut_at_marker("x<km>y<KM>z<KM_EO1>w", "<KM>");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "x");
  EXPECT_EQ(pieces[1], "y");
  EXPECT_EQ(pieces[2], "z<KM_EO1>w");
  // A text shorter than the marker, even one that matches the marker's start, is returned as a
  // single piece.
  EXPECT_EQ(cut_at_marker("<K", "<K>").size(), 1u);
}

// A marker is matched anywhere in the text, near its end included, in either
// letter case of its letters; a byte that differs from one of its other bytes
// only in the bit that tells the case of a letter is no match.
TEST(TranslationRecord, MarkerMatchesOnlyItsLettersInEitherCase) {
  struct Case {
    const char* text;
    const char* marker;
    Texts pieces;
  };
  // 0x7F and "_", 0x11 and "1", and 0x1E and ">" each differ only in bit 0x20, so case folding
  // must apply to letters alone. A marker at the very end leaves an empty last piece, and markers
  // outside the record set, or with two ">", are matched too.
  const Case cases[] = {
      {"a<Km_eO1>bcdefghij", "<KM_EO1>", {"a", "bcdefghij"}},
      {"abcdefghij<km_eo1>", "<KM_EO1>", {"abcdefghij", ""}},
      {"ab<k>c", "<K>", {"ab", "c"}},
      {"abcdefgh<K>", "<K>", {"abcdefgh", ""}},
      {"<K>", "<K>", {"", ""}},
      {"a<KM\x7F" "EO1>bcdefghij", "<KM_EO1>", {"a<KM\x7F" "EO1>bcdefghij"}},
      {"a<KM_EO\x11>bcdefghij", "<KM_EO1>", {"a<KM_EO\x11>bcdefghij"}},
      {"a<K\x1E" "bcdefghij<k\x1E", "<K>", {"a<K\x1E" "bcdefghij<k\x1E"}},
      {"a<KM_EO1bcdefghij", "<KM_EO1>", {"a<KM_EO1bcdefghij"}},
      {"x<km_eo12>y<KM_EO12>", "<KM_EO12>", {"x", "y", ""}},
      {"x<KM_EO1>>y", "<KM_EO1>>", {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto pieces = cut_at_marker(c.text, c.marker);
    // The pieces are copied into Texts so they can be compared with the expected list.
    EXPECT_EQ(Texts(pieces.begin(), pieces.end()), c.pieces);
  }
}

}  // namespace
}  // namespace quorvane::core
