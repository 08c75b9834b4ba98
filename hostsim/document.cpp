/*
 * Builds the in-memory host's documents: it reads and writes the brace markup and puts host ranges
 * over a DocumentState. Each range and collection holds the state through a shared_ptr. Each
 * access checks that the document is still open. A range is either a fixed stretch or the live
 * selection, which it reads again on each call. replace and make_document_state divide the text
 * again, so the word and sentence lists stay in step with the text that ranges step through.
 */
#include "hostsim/document.h"

#include <algorithm>
#include <stdexcept>

#include "hostsim/languages.h"
#include "platform/host/errors.h"
#include "platform/text.h"

namespace hostsim {

using platform::host::kErrNoSuchMember;
using platform::host::kErrObjectDeleted;
using platform::host::raise_host_error;
using platform::host::Range;
using platform::host::Ranges;
using platform::host::Unit;

namespace {

// Being noreturn, it can end a branch with no else after it.
[[noreturn]] void bad_text(std::size_t line, const std::string& why) {
  throw std::invalid_argument("line " + std::to_string(line) + ": " + why);
}

// The index of the unit holding `position`; the last unit for a position at
// the end of the text.
std::size_t unit_at(const std::vector<Span>& units, std::int32_t position) {
  // The units cover the text in order, so the first unit whose end is past the position holds it.
  // For units [0,3) and [3,5), position 3 gives index 1. Callers pass a non-empty list.
  auto it = std::upper_bound(units.begin(), units.end(), position,
                             [](std::int32_t p, const Span& s) { return p < s.end; });
  if (it == units.end()) return units.size() - 1;
  return static_cast<std::size_t>(it - units.begin());
}

// Built on demand, since the state keeps no list of characters.
std::vector<Span> character_units(const DocumentState& doc) {
  std::vector<Span> chars(doc.content.text.size());
  for (std::int32_t i = 0; i < doc.size(); ++i) chars[i] = Span{i, i + 1};
  return chars;
}

class RangesImpl : public Ranges {
 public:
  RangesImpl(std::shared_ptr<DocumentState> doc, std::vector<Span> items)
      : doc_(std::move(doc)), items_(std::move(items)) {}

  // Item is 1-based; an index outside 1..Count raises kErrNoSuchMember.
  std::int32_t Count() const override {
    doc_->check_open();
    return static_cast<std::int32_t>(items_.size());
  }
  std::unique_ptr<Range> Item(std::int32_t index) const override {
    doc_->check_open();
    if (index < 1 || index > static_cast<std::int32_t>(items_.size())) {
      raise_host_error(kErrNoSuchMember, "The requested member of the collection does not exist.");
    }
    // The spans were copied when the collection was made, so an edit made after that does not move
    // them.
    const Span& s = items_[index - 1];
    return make_range(doc_, s.start, s.end);
  }

 private:
  std::shared_ptr<DocumentState> doc_;
  std::vector<Span> items_;
};

class RangeImpl : public Range {
 public:
  RangeImpl(std::shared_ptr<DocumentState> doc, std::int32_t start, std::int32_t end, bool is_selection)
      : doc_(std::move(doc)), start_(start), end_(end), is_selection_(is_selection) {}

  std::string Text() const override {
    doc_->check_open();
    const auto [s, e] = span();
    // A collapsed selection reads as the character after the cursor, or as empty at the end of the
    // text: a cursor at 4 gives text(4, 5).
    if (is_selection_ && s == e) return doc_->text(s, std::min(s + 1, doc_->size()));
    return doc_->text(s, e);
  }
  std::int32_t Start() const override { return span().start; }
  std::int32_t End() const override { return span().end; }

  // The start is clamped to the text, and the end is pushed up to meet it. For [2, 6),
  // SetStart(10) gives [10, 10) once the text has 10 characters or more.
  void SetStart(std::int32_t start) override {
    const auto [s, e] = span();
    (void)s;
    start = clamp(start);
    set(start, std::max(start, e));
  }
  // The start is pulled back to an end placed before it.
  void SetEnd(std::int32_t end) override {
    const auto [s, e] = span();
    (void)e;
    end = clamp(end);
    set(std::min(s, end), end);
  }

  // A collapsed range takes the language of the character at its position, or of the last
  // character at the end. A stretch in more than one language gives kLanguageUndefined.
  std::int32_t LanguageID() const override {
    const auto [s, e] = span();
    const auto& langs = doc_->content.languages;
    if (langs.empty()) return 0;
    if (s == e) return langs[std::min<std::size_t>(s, langs.size() - 1)];
    const std::int32_t first = langs[s];
    for (std::int32_t i = s + 1; i < e; ++i) {
      if (langs[i] != first) return platform::host::kLanguageUndefined;
    }
    return first;
  }

  std::unique_ptr<Ranges> Words() const override { return touched(doc_->words); }
  std::unique_ptr<Ranges> Sentences() const override { return touched(doc_->sentences); }
  // A collapsed range gives the character after it, if there is one.
  std::unique_ptr<Ranges> Characters() const override {
    const auto [s, e] = span();
    std::vector<Span> chars;
    if (s == e) {
      if (s < doc_->size()) chars.push_back(Span{s, s + 1});
    } else {
      for (std::int32_t i = s; i < e; ++i) chars.push_back(Span{i, i + 1});
    }
    return std::make_unique<RangesImpl>(doc_, std::move(chars));
  }

  std::unique_ptr<Range> Next(Unit unit, std::int32_t count) const override { return step(unit, count); }
  // Previous is a step with the count negated.
  std::unique_ptr<Range> Previous(Unit unit, std::int32_t count) const override { return step(unit, -count); }

  void Select() override {
    const auto [s, e] = span();
    doc_->select(s, e);
  }

 private:
  // Routes the open check into every accessor that reads the span, Start and End too.
  Span span() const {
    doc_->check_open();
    if (is_selection_) return Span{doc_->selection_start, doc_->selection_end};
    return Span{start_, end_};
  }
  std::int32_t clamp(std::int32_t p) const { return std::clamp(p, 0, doc_->size()); }
  // A selection range goes through DocumentState::select, which clamps again and fires
  // selection_changed.
  void set(std::int32_t start, std::int32_t end) {
    if (is_selection_) {
      doc_->select(start, end);
    } else {
      start_ = start;
      end_ = end;
    }
  }

  // Characters are built into the caller's storage, which must outlive the reference returned.
  const std::vector<Span>& units(Unit unit, std::vector<Span>& storage) const {
    switch (unit) {
      case Unit::kWord:
        return doc_->words;
      case Unit::kSentence:
        return doc_->sentences;
      case Unit::kCharacter:
        break;
    }
    storage = character_units(*doc_);
    return storage;
  }

  // The end is exclusive, so the last unit counted is the one holding e-1. With words [0,6) and
  // [6,10), the range [2,6) touches only the first word. A collapsed range touches the unit that
  // holds it.
  std::unique_ptr<Ranges> touched(const std::vector<Span>& all) const {
    const auto [s, e] = span();
    std::vector<Span> items;
    if (!all.empty()) {
      const std::size_t first = unit_at(all, s);
      const std::size_t last = s == e ? first : unit_at(all, e - 1);
      items.assign(all.begin() + static_cast<std::ptrdiff_t>(first),
                   all.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
    return std::make_unique<RangesImpl>(doc_, std::move(items));
  }

  std::unique_ptr<Range> step(Unit unit, std::int32_t count) const {
    const auto [s, e] = span();
    std::vector<Span> storage;
    const std::vector<Span>& all = units(unit, storage);
    if (all.empty()) return nullptr;
    // Forward steps count from the unit holding the last character, backward steps from the one
    // holding the start. With words [0,6), [6,10) and [10,11), the range [2,6) gives Next(word, 1)
    // = [6,10) and Previous(word, 1) = null. The arithmetic is 64-bit, so no count overflows.
    const auto from = static_cast<std::int64_t>(count >= 0 ? unit_at(all, e > s ? e - 1 : s) : unit_at(all, s));
    const std::int64_t target = from + count;
    if (count == 0 || target < 0 || target >= static_cast<std::int64_t>(all.size())) return nullptr;
    const Span& u = all[static_cast<std::size_t>(target)];
    return make_range(doc_, u.start, u.end);
  }

  std::shared_ptr<DocumentState> doc_;
  std::int32_t start_;
  std::int32_t end_;
  bool is_selection_;
};

}  // namespace

// All the UTF-8 is decoded first; the second pass turns line breaks into marks and reads the
// spans.
DocumentText parse_document_text(std::string_view utf8, std::int32_t default_language) {
  if (find_language(default_language) == nullptr) {
    throw std::invalid_argument("unknown language " + std::to_string(default_language));
  }
  DocumentText out;
  std::size_t line = 1;
  std::int32_t language = default_language;
  bool in_span = false;
  std::u32string chars;
  for (platform::Utf8Reader r(utf8); !r.done();) {
    const char32_t c = r.next();
    if (c == platform::kInvalidCodePoint) bad_text(line, "the text is not UTF-8");
    chars.push_back(c);
  }
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\r' || c == U'\n') {
      if (in_span) bad_text(line, "a language span is not closed before the line break");
      // "\r\n" gives one paragraph mark, as does a lone "\r" or "\n".
      if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
      out.text.push_back(kParagraphMark);
      out.languages.push_back(default_language);
      ++line;
    } else if (c == U'{' && i + 1 < chars.size() && chars[i + 1] == U'{') {
      if (in_span) bad_text(line, "language spans do not nest");
      const auto colon = chars.find(U':', i + 2);
      const auto line_end = chars.find_first_of(U"\r\n", i + 2);
      if (colon == std::u32string::npos || colon > line_end) bad_text(line, "\"{{\" must be followed by TAG:");
      std::string tag;
      for (std::size_t k = i + 2; k < colon; ++k) platform::append_utf8(tag, chars[k]);
      const LanguageInfo* info = find_language(tag);
      if (info == nullptr) bad_text(line, "unknown language \"" + tag + "\"");
      language = info->id;
      in_span = true;
      // The loop's increment then steps over the colon, so span text starts after it.
      i = colon;
    } else if (c == U'}' && in_span && i + 1 < chars.size() && chars[i + 1] == U'}') {
      in_span = false;
      language = default_language;
      ++i;
    } else {
      out.text.push_back(c);
      out.languages.push_back(language);
    }
    // Errors as soon as the text reaches the limit, so with its final mark it stays within
    // kMaxDocumentCharacters.
    if (out.text.size() >= static_cast<std::size_t>(kMaxDocumentCharacters)) bad_text(line, "the text is too long");
  }
  if (in_span) bad_text(line, "a language span is not closed");
  // Empty input becomes a single paragraph mark.
  if (out.text.empty() || out.text.back() != kParagraphMark) {
    out.text.push_back(kParagraphMark);
    out.languages.push_back(default_language);
  }
  return out;
}

namespace {

// One paragraph, final mark excluded, in the markup: a span for each run of
// characters in a language other than the default.
std::string format_paragraph(const DocumentText& content, std::size_t from, std::size_t to,
                             std::int32_t default_language, std::size_t line) {
  // open is the language of the span being written, and the default means no span is open. A
  // change of language closes that span and opens one unless back to the default. With default D,
  // "ab" in D then "cd" in F gives "ab{{TAG:cd}}".
  std::string out;
  std::int32_t open = default_language;
  for (std::size_t i = from; i < to; ++i) {
    const std::int32_t language = content.languages[i];
    if (language != open) {
      if (open != default_language) out += "}}";
      if (language != default_language) {
        const LanguageInfo* info = find_language(language);
        if (info == nullptr) bad_text(line, "no language tag for " + std::to_string(language));
        out += "{{";
        out += info->tag;
        out += ':';
      }
      open = language;
    }
    platform::append_utf8(out, content.text[i]);
  }
  if (open != default_language) out += "}}";
  return out;
}

}  // namespace

std::string format_document_text(const DocumentText& content, std::int32_t default_language) {
  if (find_language(default_language) == nullptr) {
    throw std::invalid_argument("unknown language " + std::to_string(default_language));
  }
  if (content.languages.size() != content.text.size()) {
    throw std::invalid_argument("the text and its languages differ in length");
  }
  std::string out;
  std::size_t line = 1;
  // Empty content gives an empty string. A last paragraph with no mark after it still gets "\n".
  for (std::size_t from = 0; from < content.text.size(); ++line) {
    std::size_t to = content.text.find(kParagraphMark, from);
    if (to == std::u32string::npos) to = content.text.size();
    std::string paragraph = format_paragraph(content, from, to, default_language, line);
    // The markup has no escapes: a paragraph holding "{{" or a brace beside
    // a span's edge would read back otherwise, so it is read back here.
    bool same = false;
    try {
      const DocumentText back = parse_document_text(paragraph, default_language);
      // The parse adds a final mark, which is left out of the comparison.
      same = std::u32string_view(back.text).substr(0, back.text.size() - 1) ==
                 std::u32string_view(content.text).substr(from, to - from) &&
             std::equal(back.languages.begin(), back.languages.end() - 1, content.languages.begin() + from,
                        content.languages.begin() + to);
    } catch (const std::invalid_argument&) {
    }
    if (!same) {
      bad_text(line, "the document markup cannot hold this line's braces (\"{{\", or a brace beside a stretch in "
                     "another language)");
    }
    out += paragraph;
    out += '\n';
    // Steps over the paragraph mark.
    from = to + 1;
  }
  return out;
}

std::string DocumentState::text(std::int32_t start, std::int32_t end) const {
  std::string out;
  // Positions are clamped to the text, so a stretch outside it gives an empty string.
  for (std::int32_t i = std::max(start, 0); i < std::min(end, size()); ++i) platform::append_utf8(out, content.text[i]);
  return out;
}

void DocumentState::check_open() const {
  if (closed) raise_host_error(kErrObjectDeleted, "Object has been deleted.");
}

void DocumentState::select(std::int32_t start, std::int32_t end) {
  check_open();
  start = std::clamp(start, 0, size());
  // The end is clamped to at least the start, so select(8, 3) collapses to [8, 8).
  end = std::clamp(end, start, size());
  selection_start = start;
  selection_end = end;
  if (selection_changed) selection_changed();
}

void DocumentState::replace(std::int32_t start, std::int32_t end, std::u32string_view text, std::int32_t language) {
  check_open();
  // Keeping end at most size()-1 protects the final mark. All checks come before any change, so a
  // throw leaves the state as it was.
  if (start < 0 || start > end || end > size() - 1) {
    throw std::invalid_argument("the characters " + std::to_string(start) + " to " + std::to_string(end) +
                                " do not lie before the final paragraph mark of " + std::to_string(size()));
  }
  if (find_language(language) == nullptr) throw std::invalid_argument("unknown language " + std::to_string(language));
  if (text.find(U'\n') != std::u32string_view::npos) {
    throw std::invalid_argument("a line break in a document is the paragraph mark \"\\r\"");
  }
  // Computed in 64 bits before the limit check, so the sum cannot wrap.
  const std::int64_t grown = static_cast<std::int64_t>(text.size()) - (end - start);
  if (size() + grown > kMaxDocumentCharacters) throw std::invalid_argument("the text is too long");
  const auto delta = static_cast<std::int32_t>(grown);
  // Text and languages are changed alike, so there is still one language per character.
  content.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
  content.languages.erase(content.languages.begin() + start, content.languages.begin() + end);
  content.languages.insert(content.languages.begin() + start, text.size(), language);
  words = divide_words(content.text);
  sentences = divide_sentences(content.text);
  // Positions at or after end shift by delta, those inside the stretch go to start, and those
  // before it stay. With [2,5) replaced by one character (delta -2), 7 goes to 5, 3 to 2 and 1
  // stays 1.
  const auto moved = [&](std::int32_t p) { return p >= end ? p + delta : std::min(p, start); };
  selection_start = moved(selection_start);
  selection_end = moved(selection_end);
}

void DocumentState::set_language(std::int32_t start, std::int32_t end, std::int32_t language) {
  check_open();
  // end may reach size(), so the final mark can be included. Words and sentences stay, as dividing
  // does not look at languages.
  if (start < 0 || start > end || end > size()) {
    throw std::invalid_argument("the characters " + std::to_string(start) + " to " + std::to_string(end) +
                                " do not lie in the text of " + std::to_string(size()));
  }
  if (find_language(language) == nullptr) throw std::invalid_argument("unknown language " + std::to_string(language));
  std::fill(content.languages.begin() + start, content.languages.begin() + end, language);
}

std::shared_ptr<DocumentState> make_document_state(std::string name, DocumentText content,
                                                   platform::host::DocumentKind kind) {
  auto doc = std::make_shared<DocumentState>();
  doc->name = std::move(name);
  doc->kind = kind;
  // Divides before the move below, which would leave content.text without its characters.
  doc->words = divide_words(content.text);
  doc->sentences = divide_sentences(content.text);
  doc->content = std::move(content);
  return doc;
}

std::unique_ptr<Range> make_range(std::shared_ptr<DocumentState> doc, std::int32_t start, std::int32_t end,
                                  bool is_selection) {
  return std::make_unique<RangeImpl>(std::move(doc), start, end, is_selection);
}

std::string DocumentImpl::Name() const {
  state_->check_open();
  return state_->name;
}

platform::host::DocumentKind DocumentImpl::Kind() const {
  state_->check_open();
  return state_->kind;
}

std::shared_ptr<platform::host::CommandBars> DocumentImpl::CommandBars() {
  state_->check_open();
  return bars_;
}

// The collection gets a copy of the current sentence list.
std::unique_ptr<Ranges> DocumentImpl::Sentences() const {
  state_->check_open();
  return std::make_unique<RangesImpl>(state_, state_->sentences);
}

// Spans the whole text, final paragraph mark included.
std::unique_ptr<Range> DocumentImpl::Content() const {
  state_->check_open();
  return make_range(state_, 0, state_->size());
}

}  // namespace hostsim
