// Documents of the in-memory host and their ranges.
//
// A document is read from UTF-8 text.  Each line break ("\n" or "\r\n")
// becomes a paragraph mark "\r", and the text always ends with one.  Every
// character is in the document's default language unless it stands in a
// span written
//
//     {{TAG:text}}
//
// where TAG is a language tag of languages.h ("fr", "es", "fr-BE") or a
// decimal language identifier ("3082").  Spans do not nest and do not cross
// a line break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostsim/division.h"
#include "platform/host/application.h"

namespace hostsim {

// A document longer than this (in characters) is refused.
inline constexpr std::int32_t kMaxDocumentCharacters = 1 << 24;
// A document file larger than this (in bytes: up to four per character) is
// refused before it is read.
inline constexpr std::size_t kMaxDocumentFileBytes = std::size_t{4} * kMaxDocumentCharacters;

struct DocumentText {
  std::u32string text;
  std::vector<std::int32_t> languages;  // one per character
};

// Reads the markup above.  Malformed markup, an unknown language or text
// that is not UTF-8 throws std::invalid_argument naming the line.
DocumentText parse_document_text(std::string_view utf8, std::int32_t default_language);

// Writes a text in the markup above, so that parse_document_text with the
// same default language gives it back: each paragraph mark becomes "\n"
// (the last one too), and each run of characters in another language a
// span.  Paragraph marks are written without a language and read back in
// the default one.  A text the markup cannot hold (one with "{{" in it, or
// with a brace next to a span's edge) throws std::invalid_argument naming
// the line, as does a character in a language the markup has no tag for.
std::string format_document_text(const DocumentText& content, std::int32_t default_language);

struct DocumentState {
  std::string name;
  platform::host::DocumentKind kind = platform::host::DocumentKind::kNotSpecified;
  DocumentText content;
  std::vector<Span> words;
  std::vector<Span> sentences;
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  bool closed = false;
  // Called after every change of the selection.
  std::function<void()> selection_changed;

  std::int32_t size() const { return static_cast<std::int32_t>(content.text.size()); }
  std::string text(std::int32_t start, std::int32_t end) const;
  // Raises kErrObjectDeleted once the document is closed.
  void check_open() const;
  // Moves the selection (clamped to the text) and reports the change.
  void select(std::int32_t start, std::int32_t end);

  // Replaces the characters [start, end) with `text`, all in `language`, and
  // divides the document again; as the user's typing does, without a
  // selection change event.  A selection end at or after `end` moves with
  // the text after it; one inside the replaced stretch moves to `start`.
  // The final paragraph mark stays: `end` may not pass it.  Positions
  // outside the text, a text that would grow past kMaxDocumentCharacters or
  // an unknown language throw std::invalid_argument; nothing changes then.
  void replace(std::int32_t start, std::int32_t end, std::u32string_view text, std::int32_t language);
  // Sets the language of the characters [start, end).  Positions outside the
  // text or an unknown language throw std::invalid_argument.
  void set_language(std::int32_t start, std::int32_t end, std::int32_t language);
};

std::shared_ptr<DocumentState> make_document_state(std::string name, DocumentText content,
                                                   platform::host::DocumentKind kind);

// A range over a document; with `is_selection` it is the document's live
// selection rather than a fixed stretch.
std::unique_ptr<platform::host::Range> make_range(std::shared_ptr<DocumentState> doc, std::int32_t start,
                                                  std::int32_t end, bool is_selection = false);

class DocumentImpl : public platform::host::Document {
 public:
  DocumentImpl(std::shared_ptr<DocumentState> state, std::shared_ptr<platform::host::CommandBars> bars)
      : state_(std::move(state)), bars_(std::move(bars)) {}

  std::string Name() const override;
  platform::host::DocumentKind Kind() const override;
  std::shared_ptr<platform::host::CommandBars> CommandBars() override;
  std::unique_ptr<platform::host::Ranges> Sentences() const override;
  std::unique_ptr<platform::host::Range> Content() const override;

  const std::shared_ptr<DocumentState>& state() const { return state_; }

 private:
  std::shared_ptr<DocumentState> state_;
  std::shared_ptr<platform::host::CommandBars> bars_;
};

}  // namespace hostsim
