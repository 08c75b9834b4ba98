/*
 * Gives the host's view of one Writer text. characters() reads the whole string with paragraph
 * breaks as "\r". cursor_at and cursor_over turn offsets into cursors by stepping right from the
 * start, and offset_of turns a position back into an offset by measuring the string before it.
 * words() and sentences() go through units(), which walks paragraph by paragraph and takes each
 * paragraph's boundaries from Writer's word or sentence cursor via cursor_stops.
 */
#include "office/writer_text.h"

#include <com/sun/star/text/XSentenceCursor.hpp>
#include <com/sun/star/text/XWordCursor.hpp>

#include <algorithm>
#include <limits>

namespace office {

namespace {

using ::com::sun::star::uno::UNO_QUERY_THROW;

constexpr char16_t kMark = u'\r';
// XTextCursor::goRight moves at most this many characters at a time.
constexpr std::int32_t kLongestMove = std::numeric_limits<std::int16_t>::max();

std::u16string to_u16(const rtl::OUString& s) {
  // Copies the UTF-16 units unchanged, and the replacement keeps the length, so offsets here count
  // the same units as Writer's string.
  std::u16string out(reinterpret_cast<const char16_t*>(s.getStr()), static_cast<std::size_t>(s.getLength()));
  // Writer joins paragraphs with a line feed.
  std::replace(out.begin(), out.end(), u'\n', kMark);
  return out;
}

// The host's division of `text` (no mark inside), its offsets moved to start
// at `base`; text is read as code points, offsets counted in UTF-16 units.
std::vector<Span> divide_segment(std::u16string_view text, std::int32_t base) {
  // `at` holds the offset of each code point plus one more for the end, so code points [i, j) map
  // to [at[i], at[j]); for "a", a surrogate pair and "b" at base 10, at is 10, 11, 13, 14 and the
  // code point span [1, 2) becomes [11, 13).
  std::u32string points;
  std::vector<std::int32_t> at;  // offset of each code point, and of the end
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    at.push_back(base + static_cast<std::int32_t>(i));
    // A high surrogate followed by a low one becomes one code point; a lone surrogate is kept as a
    // code point of its own.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    points.push_back(c);
  }
  at.push_back(base + static_cast<std::int32_t>(text.size()));
  std::vector<Span> out;
  for (const Span& s : hostsim::divide_words(points)) out.push_back({at[s.start], at[s.end]});
  return out;
}

}  // namespace

WriterText::WriterText(Reference<uno_text::XText> text) : text_(std::move(text)) {}

std::u16string WriterText::characters() const { return to_u16(text_->getString()); }

Reference<uno_text::XTextCursor> WriterText::cursor_at(std::int32_t offset) const {
  Reference<uno_text::XTextCursor> c = text_->createTextCursor();
  c->gotoStart(false);
  while (offset > 0) {
    // goRight takes a 16-bit count, so long moves go in chunks; a refused move ends the loop and
    // the cursor is returned as it stands.
    const std::int32_t step = std::min(offset, kLongestMove);
    if (!c->goRight(static_cast<sal_Int16>(step), false)) break;
    offset -= step;
  }
  return c;
}

Reference<uno_text::XTextCursor> WriterText::cursor_over(std::int32_t start, std::int32_t end) const {
  Reference<uno_text::XTextCursor> c = cursor_at(start);
  std::int32_t left = std::max(end - start, 0);
  while (left > 0) {
    const std::int32_t step = std::min(left, kLongestMove);
    if (!c->goRight(static_cast<sal_Int16>(step), true)) break;
    left -= step;
  }
  return c;
}

std::int32_t WriterText::offset_of(const Reference<uno_text::XTextRange>& position) const {
  Reference<uno_text::XTextCursor> c = text_->createTextCursorByRange(text_->getStart());
  c->gotoRange(position->getStart(), true);
  return static_cast<std::int32_t>(to_u16(c->getString()).size());
}

template <typename Step>
std::vector<std::int32_t> WriterText::cursor_stops(std::int32_t start, std::int32_t mark, Step&& step) const {
  std::vector<std::int32_t> stops;
  Reference<uno_text::XTextCursor> c = cursor_at(start);
  Reference<uno_text::XTextRange> from = c->getStart();
  std::int32_t last = start;
  // Each stop moves on by one character at least; Writer's cursors may stand
  // still at a paragraph's end while saying they moved.
  for (std::int32_t guard = mark - start + 1; guard > 0; --guard) {
    // The guard allows one more step than the paragraph's length, so a cursor that keeps reporting
    // success cannot loop forever.
    if (!step(c)) break;
    // Each stop is measured from the paragraph's start with a fresh cursor, so its offset counts
    // UTF-16 units as characters() does.
    Reference<uno_text::XTextCursor> measure = text_->createTextCursorByRange(from);
    measure->gotoRange(c->getStart(), true);
    const std::int32_t at = start + static_cast<std::int32_t>(to_u16(measure->getString()).size());
    if (at <= last || at >= mark) break;
    stops.push_back(at);
    last = at;
  }
  return stops;
}

std::vector<Span> WriterText::paragraph_words(const std::u16string& all, std::int32_t start,
                                              std::int32_t mark) const {
  std::vector<std::int32_t> bounds{start};
  if (mark > start) {
    const auto stops = cursor_stops(start, mark, [](const Reference<uno_text::XTextCursor>& c) {
      return Reference<uno_text::XWordCursor>(c, UNO_QUERY_THROW)->gotoNextWord(false);
    });
    bounds.insert(bounds.end(), stops.begin(), stops.end());
  }
  bounds.push_back(mark);
  std::vector<Span> out;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    // Each segment between two of Writer's word starts is cut again by the host's rule, with
    // offsets kept absolute in `all`.
    const std::u16string_view segment(all.data() + bounds[i], static_cast<std::size_t>(bounds[i + 1] - bounds[i]));
    for (const Span& s : divide_segment(segment, bounds[i])) out.push_back(s);
  }
  out.push_back({mark, mark + 1});
  return out;
}

std::vector<Span> WriterText::paragraph_sentences(std::int32_t start, std::int32_t mark) const {
  std::vector<std::int32_t> bounds{start};
  if (mark > start) {
    const auto stops = cursor_stops(start, mark, [](const Reference<uno_text::XTextCursor>& c) {
      return Reference<uno_text::XSentenceCursor>(c, UNO_QUERY_THROW)->gotoNextSentence(false);
    });
    bounds.insert(bounds.end(), stops.begin(), stops.end());
  }
  // Ending at mark + 1 puts the mark in the last sentence; an empty paragraph gives the one
  // sentence [start, start + 1).
  bounds.push_back(mark + 1);
  std::vector<Span> out;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) out.push_back({bounds[i], bounds[i + 1]});
  return out;
}

std::vector<Span> WriterText::units(Span span, Unit unit) const {
  const std::u16string all = characters();
  const auto size = static_cast<std::int32_t>(all.size());
  std::vector<Span> out;
  if (span.start < 0 || span.start > size) return out;
  // An empty span is widened to one character, so it touches one unit.
  const std::int32_t end = std::max(span.end, span.start + 1);
  // From the paragraph that holds span.start, paragraph by paragraph.
  std::int32_t start = span.start;
  while (start > 0 && all[static_cast<std::size_t>(start - 1)] != kMark) --start;
  // The last paragraph has no mark in `all`, so its mark is `size`. For "ab\rcd" and [1, 4):
  // paragraphs [0, 2) and [3, 5) are read, then start becomes 6 and the loop ends.
  while (start <= size && start < end) {
    std::int32_t mark = start;
    while (mark < size && all[static_cast<std::size_t>(mark)] != kMark) ++mark;
    const std::vector<Span> found =
        unit == Unit::kWord ? paragraph_words(all, start, mark) : paragraph_sentences(start, mark);
    for (const Span& s : found) {
      if (s.end > span.start && s.start < end) out.push_back(s);
    }
    start = mark + 1;
  }
  return out;
}

std::vector<Span> WriterText::words(Span span) const { return units(span, Unit::kWord); }

std::vector<Span> WriterText::sentences(Span span) const { return units(span, Unit::kSentence); }

}  // namespace office
