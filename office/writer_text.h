// One Writer text (a document's body, or the text a cursor stands in) seen
// the way the add-in's host sees a document: characters counted from the
// start, a paragraph break as the one character "\r", the last paragraph's
// mark at the end, and the host's words and sentences.
//
// Words follow Writer's word cursor: every place where gotoNextWord stops
// starts a word.  Writer's cursor leaves punctuation, hyphens and the spaces
// after them with the word before ("Etxe, ", "Gizon-emakume - "); the add-in
// expects them as words of their own (its hyphen-compound step looks for a
// word that is exactly "-"), so inside each of Writer's words the host's own
// rule (hostsim/division.h) cuts them off.  Apostrophes stay inside words as
// both divide them ("l'homme", "d'aujourd'hui").  The paragraph mark is a word
// of its own.
//
// Sentences follow Writer's sentence cursor within a paragraph; the last
// sentence of a paragraph ends with its mark, as the host's do.
//
// Every function reads the text afresh: the user may change it between calls.
#pragma once

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/division.h"

namespace office {

namespace uno_text = ::com::sun::star::text;
using ::com::sun::star::uno::Reference;

using hostsim::Span;

class WriterText {
 public:
  explicit WriterText(Reference<uno_text::XText> text);

  const Reference<uno_text::XText>& text() const { return text_; }

  // The characters, paragraph breaks as "\r", without the last mark.
  std::u16string characters() const;

  // A collapsed cursor at `offset` (at most the length of `characters`).
  Reference<uno_text::XTextCursor> cursor_at(std::int32_t offset) const;
  // A cursor over [start, end), `end` clamped to the last mark.
  Reference<uno_text::XTextCursor> cursor_over(std::int32_t start, std::int32_t end) const;
  // Where a position of this text lies.
  std::int32_t offset_of(const Reference<uno_text::XTextRange>& position) const;

  // The words (sentences) that [start, end) touches, in order; an empty span
  // touches the one unit at its position.  Nothing outside the text.
  std::vector<Span> words(Span span) const;
  std::vector<Span> sentences(Span span) const;

 private:
  enum class Unit { kWord, kSentence };
  std::vector<Span> units(Span span, Unit unit) const;
  // The units of the paragraph [start, mark), the mark's included.
  std::vector<Span> paragraph_words(const std::u16string& all, std::int32_t start, std::int32_t mark) const;
  std::vector<Span> paragraph_sentences(std::int32_t start, std::int32_t mark) const;
  // Offsets inside the paragraph at which Writer's cursor stops, moved by
  // `step`, from the paragraph's start.
  template <typename Step>
  std::vector<std::int32_t> cursor_stops(std::int32_t start, std::int32_t mark, Step&& step) const;

  Reference<uno_text::XText> text_;
};

}  // namespace office
