/*
 * Tests the document model in three layers. parse_document_text and format_document_text turn
 * line-based markup with {{TAG:text}} language spans into a UTF-32 text with one language id per
 * character, and back. DocumentState's replace and set_language edit that content, divide it again
 * and keep the selection consistent. The Range objects a Host hands out read an open document.
 * Errors from the text layer are std::invalid_argument, while the host objects raise
 * platform::RuntimeError with a number compared against platform::host constants.
 */
#include "hostsim/document.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hostsim/host.h"
#include "platform/host/errors.h"

namespace hostsim {
namespace {

namespace ph = platform::host;

TEST(DocumentText, MarkupGivesSpansInOtherLanguages) {
  // Tags may be names or numeric ids. The line break and the closing "\r" that parsing appends
  // take the default 1069, so the 17 ids are five 1069 for "etxe ", six 1036 for "maison", one
  // 1069, four 3082 for "casa" and one 1069.
  const DocumentText d = parse_document_text("etxe {{fr:maison}}\n{{3082:casa}}", 1069);
  EXPECT_EQ(d.text, U"etxe maison\rcasa\r");
  const std::vector<std::int32_t> want = {1069, 1069, 1069, 1069, 1069, 1036, 1036, 1036, 1036, 1036, 1036,
                                          1069, 3082, 3082, 3082, 3082, 1069};
  EXPECT_EQ(d.languages, want);
}

TEST(DocumentText, LineBreaksBecomeParagraphMarksAndTheTextEndsWithOne) {
  // A trailing "\n" itself becomes the final mark instead of being followed by another, so "b\n"
  // ends as "b\r" and not "b\r\r". Empty input still gets the one mark.
  EXPECT_EQ(parse_document_text("a\r\nb\n", 1069).text, U"a\rb\r");
  EXPECT_EQ(parse_document_text("", 1069).text, U"\r");
}

TEST(DocumentText, MalformedMarkupIsRefusedWithItsLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"unknown tag", "a\n{{xx:b}}", "line 2: unknown language \"xx\""},
      {"unclosed span", "{{fr:b", "line 1: a language span is not closed"},
      {"span across a line", "{{fr:a\nb}}", "line 1: a language span is not closed before the line break"},
      {"nested span", "{{fr:a {{es:b}} }}", "line 1: language spans do not nest"},
      {"no tag", "{{abc}}", "line 1: \"{{\" must be followed by TAG:"},
      {"not UTF-8", "a\xff", "line 1: the text is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse_document_text(c.text, 1069);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // 42 as the default language is refused even for plain text without spans.
  EXPECT_THROW(parse_document_text("a", 42), std::invalid_argument);
}

TEST(DocumentText, WrittenMarkupReadsBackTheSameTextAndLanguages) {
  // Texts as the markup spells them; writing what was read gives them back.
  const char* const cases[] = {
      "etxe {{fr:maison}} eta {{es:casa}}.\n",
      "{{fr:Une}}{{fr-BE:maison}}\n\n{{3082:casa}}\n",
      "braces { and } alone, {{fr:a}} }}\n",
      "\n",
  };
  for (const char* markup : cases) {
    SCOPED_TRACE(markup);
    const DocumentText d = parse_document_text(markup, 1069);
    // Formatting writes the default language as plain text and every other language as a span.
    // Parsing what it wrote with the same default must give back both vectors exactly, whatever
    // tag spelling the input used.
    const std::string written = format_document_text(d, 1069);
    const DocumentText back = parse_document_text(written, 1069);
    EXPECT_EQ(back.text, d.text);
    EXPECT_EQ(back.languages, d.languages);
  }
  // The numeric 3082 is written back as the tag "es". A text not ending in a line break gains one,
  // because the final paragraph mark is written as "\n".
  EXPECT_EQ(format_document_text(parse_document_text("a {{3082:casa}}\nb", 1069), 1069), "a {{es:casa}}\nb\n");
  // The default language decides what is a span.
  EXPECT_EQ(format_document_text(parse_document_text("{{eu:etxe}} maison", 1036), 1036), "{{eu:etxe}} maison\n");
}

TEST(DocumentText, TextTheMarkupCannotHoldIsRefusedWithItsLine) {
  struct Case {
    const char* name;
    std::u32string text;
    std::vector<std::int32_t> languages;  // empty: all Basque
  };
  const Case cases[] = {
      {"two opening braces", U"ok\ra {{ b\r", {}},
      {"a brace before a span", U"ok\ra{b\r", {1069, 1069, 1069, 1069, 1069, 1036, 1069}},
      {"a closing brace ending a span", U"ok\rb}\r", {1069, 1069, 1069, 1036, 1036, 1069}},
      {"two closing braces in a span", U"ok\rb}}c\r", {1069, 1069, 1069, 1036, 1036, 1036, 1036, 1069}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentText d{c.text, c.languages};
    // An empty list stands for 1069 on every character; the vector needs one entry per character
    // of text.
    if (d.languages.empty()) d.languages.assign(d.text.size(), 1069);
    try {
      format_document_text(d, 1069);
      ADD_FAILURE() << "written";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).rfind("line 2: ", 0), 0u) << e.what();
    }
  }
  // An id that is refused as the default also fails formatting when it appears inside the
  // languages vector.
  EXPECT_THROW(format_document_text(DocumentText{U"a\r", {42, 1069}}, 1069), std::invalid_argument);
}

TEST(DocumentState, ReplacingTextDividesAgainAndMovesTheSelectionWithIt) {
  auto doc = make_document_state("d", parse_document_text("bat bi\n", 1069), platform::host::DocumentKind::kNotSpecified);
  int events = 0;
  doc->selection_changed = [&] { ++events; };
  doc->selection_start = doc->selection_end = 4;  // before "bi"
  // Inserting six characters moves a collapsed selection at 4 to 10, past the inserted text. The
  // new characters take 1036, while "bi" at index 10 keeps 1069. Words and sentences are divided
  // again within replace.
  doc->replace(4, 4, U"hiru. ", 1036);           // typed at the cursor
  EXPECT_EQ(doc->content.text, U"bat hiru. bi\r");
  EXPECT_EQ(doc->content.languages[4], 1036);
  EXPECT_EQ(doc->content.languages[10], 1069);
  EXPECT_EQ(doc->selection_start, 10);
  EXPECT_EQ(doc->selection_end, 10);
  EXPECT_EQ(doc->words.size(), 5u);  // "bat ", "hiru", ". ", "bi", "\r"
  EXPECT_EQ(doc->sentences, (std::vector<Span>{{0, 10}, {10, 13}}));
  // Moving the selection inside replace does not fire selection_changed.
  EXPECT_EQ(events, 0);

  doc->selection_start = 4;
  doc->selection_end = 10;
  // Deleting [4, 10) collapses a selection lying within it onto 4, the start of the deleted range.
  doc->replace(4, 10, U"", 1069);  // the selection deleted
  EXPECT_EQ(doc->content.text, U"bat bi\r");
  EXPECT_EQ(doc->selection_start, 4);
  EXPECT_EQ(doc->selection_end, 4);

  // Replacing "bat" with "\rlau" makes an empty first paragraph, which is a sentence of its own:
  // "\r" and "lau bi\r".
  doc->replace(0, 3, U"\rlau", 1069);  // a paragraph mark typed in
  EXPECT_EQ(doc->content.text, U"\rlau bi\r");
  EXPECT_EQ(doc->sentences.size(), 2u);
}

TEST(DocumentState, BadEditsAreRefusedAndChangeNothing) {
  auto doc = make_document_state("d", parse_document_text("bat\n", 1069), platform::host::DocumentKind::kNotSpecified);
  const DocumentText before = doc->content;
  // "bat\r" has four characters, so [0, 4) would take the mark. The next edits try a start after
  // its end, a negative start, the refused id 42, a "\n" in the text, and a text that pushes the
  // size past kMaxDocumentCharacters.
  EXPECT_THROW(doc->replace(0, 4, U"", 1069), std::invalid_argument);  // the final paragraph mark
  EXPECT_THROW(doc->replace(2, 1, U"x", 1069), std::invalid_argument);
  EXPECT_THROW(doc->replace(-1, 0, U"x", 1069), std::invalid_argument);
  EXPECT_THROW(doc->replace(0, 0, U"x", 42), std::invalid_argument);
  EXPECT_THROW(doc->replace(0, 0, U"a\nb", 1069), std::invalid_argument);
  EXPECT_THROW(doc->replace(0, 0, std::u32string(kMaxDocumentCharacters, U'a'), 1069), std::invalid_argument);
  EXPECT_THROW(doc->set_language(0, 5, 1036), std::invalid_argument);
  EXPECT_THROW(doc->set_language(0, 2, 42), std::invalid_argument);
  // Every refused edit throws without touching content, so both vectors match the copy taken
  // first.
  EXPECT_EQ(doc->content.text, before.text);
  EXPECT_EQ(doc->content.languages, before.languages);

  // Ranges are half-open: [1, 3) changes indexes 1 and 2 only.
  doc->set_language(1, 3, 1036);
  EXPECT_EQ(doc->content.languages, (std::vector<std::int32_t>{1069, 1036, 1036, 1069}));
  doc->closed = true;
  // Editing a closed document raises platform::RuntimeError, not std::invalid_argument.
  EXPECT_THROW(doc->replace(0, 0, U"x", 1069), platform::RuntimeError);
}

class DocumentRanges : public ::testing::Test {
 protected:
  std::shared_ptr<ph::Document> open(std::string_view text) { return host_.open_document(text, {}); }
  // Keeps the Range in selection_, so the returned reference stays valid only until the next call
  // to selection() replaces it.
  ph::Range& selection() {
    selection_ = host_.application()->Selection();
    return *selection_;
  }
  Host host_;
  std::unique_ptr<ph::Range> selection_;
};

TEST_F(DocumentRanges, WordsOfAnEmptySelectionIsTheWordAtTheCursor) {
  open("Etxe zuria eta kale-garbitzailea.\n");
  struct Case {
    std::int32_t cursor;
    const char* word;
    const char* sentence;
  };
  // In "Etxe zuria eta kale-garbitzailea.\r", 2 is inside "Etxe ", 9 is the last letter of
  // "zuria", 19 is the hyphen, 32 the period and 33 the final mark. An empty sentence string skips
  // the sentence check.
  const Case cases[] = {{0, "Etxe ", "Etxe zuria eta kale-garbitzailea.\r"},
                        {2, "Etxe ", ""},
                        {5, "zuria ", ""},
                        {9, "zuria ", ""},
                        {19, "-", ""},
                        {20, "garbitzailea", ""},
                        {32, ".", ""},
                        {33, "\r", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    host_.select(c.cursor, c.cursor);
    // With an empty selection, Words()->Item(1) is the word containing the cursor position; Item
    // counts from 1.
    EXPECT_EQ(selection().Words()->Item(1)->Text(), c.word);
    if (*c.sentence) {
      EXPECT_EQ(selection().Sentences()->Item(1)->Text(), c.sentence);
    }
  }
}

TEST_F(DocumentRanges, EmptySelectionTextIsTheCharacterAtTheCursorButARangesIsEmpty) {
  open("etxea\n");
  host_.select(5, 5);
  // select(5, 5) in "etxea\r" sits on the mark. The Selection's Text reports the character at the
  // cursor, while a Range collapsed with SetEnd(Start()) reports "".
  EXPECT_EQ(selection().Text(), "\r");
  EXPECT_EQ(selection().Words()->Item(1)->Text(), "\r");
  auto r = selection().Words()->Item(1);
  r->SetEnd(r->Start());
  EXPECT_EQ(r->Text(), "");
}

TEST_F(DocumentRanges, WordsOfALongerRangeAreWholeWords) {
  open("bat bi hiru lau\n");
  host_.select(5, 9);  // "i hi"
  auto words = selection().Words();
  // A non-empty range yields every word it touches, as whole words: "i hi" reaches into "bi " at
  // [4, 7) and "hiru " at [7, 12), giving two.
  ASSERT_EQ(words->Count(), 2);
  EXPECT_EQ(words->First()->Text(), "bi ");
  EXPECT_EQ(words->Last()->Text(), "hiru ");
  EXPECT_EQ(selection().Text(), "i hi");
  // Items are numbered 1 to Count(), so 0 and 3 are out of range.
  EXPECT_THROW(words->Item(3), platform::RuntimeError);
  EXPECT_THROW(words->Item(0), platform::RuntimeError);
}

TEST_F(DocumentRanges, NextAndPreviousStepByUnitAndGiveNothingAtTheEnds) {
  open("Bat bi. Hiru.\n");
  host_.select(4, 4);  // in "bi"
  auto word = selection().Words()->Item(1);
  // The word at 4 is "bi" at [4, 6). Next word is ". ", the previous word is "Bat ", the next
  // sentence is "Hiru.\r" and the next character is "." at 6. There is no earlier sentence, so
  // Previous gives nullptr.
  EXPECT_EQ(object(word->Next(ph::Unit::kWord, 1)).Text(), ". ");
  EXPECT_EQ(object(word->Previous(ph::Unit::kWord, 1)).Text(), "Bat ");
  EXPECT_EQ(object(word->Next(ph::Unit::kSentence, 1)).Text(), "Hiru.\r");
  EXPECT_EQ(object(word->Next(ph::Unit::kCharacter, 1)).Text(), ".");
  EXPECT_EQ(word->Previous(ph::Unit::kSentence, 1), nullptr);
  auto last = host_.application()->ActiveDocument()->Content()->Words()->Last();
  // Next past the last word returns nullptr without throwing; object() turns that null into a
  // RuntimeError numbered kErrObjectNotSet.
  EXPECT_EQ(last->Next(ph::Unit::kWord, 1), nullptr);
  try {
    object(last->Next(ph::Unit::kWord, 1));
    ADD_FAILURE();
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number(), ph::kErrObjectNotSet);
  }
}

TEST_F(DocumentRanges, LanguageOfARangeIsUndefinedWhenMixed) {
  // The text becomes "etxe maison casa\r". Indexes 0..4 take 1069, 5..10 take 1036, the space at
  // 11 takes 1069 and 12..15 take 3082, so [0, 8) mixes two languages.
  open("etxe {{fr:maison}} {{es:casa}}\n");
  host_.select(0, 0);
  EXPECT_EQ(selection().LanguageID(), 1069);
  host_.select(6, 6);
  EXPECT_EQ(selection().LanguageID(), 1036);
  host_.select(13, 13);
  EXPECT_EQ(selection().LanguageID(), 3082);
  host_.select(0, 8);
  EXPECT_EQ(selection().LanguageID(), ph::kLanguageUndefined);
}

TEST_F(DocumentRanges, SelectMovesTheSelectionAndPositionsAreClamped) {
  open("bat bi\n");
  auto doc = host_.application()->ActiveDocument();
  // Item(2) is "bi" at [4, 6), and Select makes it the selection.
  auto bi = doc->Content()->Words()->Item(2);
  bi->Select();
  EXPECT_EQ(selection().Start(), 4);
  EXPECT_EQ(selection().End(), 6);
  // The text has seven characters, so 100 clamps to 7 and the end is pulled along to keep start
  // not after end. SetEnd(-5) likewise clamps to 0 and pulls the start down.
  selection().SetStart(100);
  EXPECT_EQ(selection().Start(), 7);
  EXPECT_EQ(selection().End(), 7);
  selection().SetEnd(-5);
  EXPECT_EQ(selection().Start(), 0);
}

TEST_F(DocumentRanges, RangesOfAClosedDocumentRaiseInsteadOfCrashing) {
  auto doc = open("bat bi\n");
  auto word = doc->Content()->Words()->Item(1);
  // close_document returns whether the document closed. A Range taken before stays alive but
  // raises kErrObjectDeleted. With no document left, Selection is nullptr and ActiveDocument
  // raises kErrNoDocument.
  ASSERT_TRUE(host_.close_document(doc));
  try {
    (void)word->Text();
    ADD_FAILURE();
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number(), ph::kErrObjectDeleted);
  }
  EXPECT_EQ(host_.application()->Selection(), nullptr);
  try {
    host_.application()->ActiveDocument();
    ADD_FAILURE();
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number(), ph::kErrNoDocument);
  }
}

}  // namespace
}  // namespace hostsim
