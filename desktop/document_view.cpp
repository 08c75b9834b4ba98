/*
 * Shows a host document in a plain-text editor and keeps the two in step. editor_text and
 * host_text convert between the host's paragraph marks and the editor's line breaks, and map_
 * translates positions between them. An edit in the editor is narrowed to the stretch that really
 * differs and sent to the host document; a cursor move becomes the host's selection, and the
 * host's selection can be shown back in the editor. A highlighter tints stretches whose language
 * is not the default one. updating_ is set while the view changes the editor itself, so that those
 * changes are not fed back to the host.
 */
#include "desktop/document_view.h"

#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <stdexcept>

#include "hostsim/languages.h"

namespace tolmeda::desktop {

// The editor's closing block stands for the host's final paragraph mark, so that mark is dropped;
// a text "ab¶c¶" shows as "ab\nc".
QString editor_text(std::u32string_view host_text) {
  if (!host_text.empty() && host_text.back() == hostsim::kParagraphMark) host_text.remove_suffix(1);
  QString text = QString::fromUcs4(host_text.data(), static_cast<qsizetype>(host_text.size()));
  text.replace(QChar(hostsim::kParagraphMark), QChar('\n'));
  return text;
}

// QTextCursor::selectedText gives block breaks as QChar::ParagraphSeparator, so all three breaks
// become paragraph marks; no final mark is added.
std::u32string host_text(const QString& editor_text) {
  std::u32string text;
  for (const char32_t c : editor_text.toUcs4()) {
    const bool paragraph = c == U'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    text.push_back(paragraph ? hostsim::kParagraphMark : c);
  }
  return text;
}

namespace {

// A tint per language family, so that a reader sees which stretches the
// add-in will take for French, Basque or something else.
QColor tint_of(std::int32_t language) {
  // A language not found gives an empty tag and so the grey tint.
  const hostsim::LanguageInfo* info = hostsim::find_language(language);
  const std::string_view tag = info != nullptr ? info->tag : std::string_view();
  if (tag.substr(0, 2) == "fr") return QColor(0xdb, 0xe8, 0xff);
  if (tag == "eu") return QColor(0xdc, 0xf3, 0xdc);
  if (tag.substr(0, 2) == "es") return QColor(0xff, 0xea, 0xcf);
  return QColor(0xe6, 0xe6, 0xe6);
}

class LanguageHighlighter : public QSyntaxHighlighter {
 public:
  LanguageHighlighter(DocumentView& view, QTextDocument* document) : QSyntaxHighlighter(document), view_(view) {}

 protected:
  // Walks the host positions of this block in runs of one language and tints each run that is not
  // in the default language. Positions go back through the editor so that setFormat gets offsets
  // from the block's start.
  void highlightBlock(const QString& text) override {
    const auto& doc = view_.host_document();
    if (!doc) return;
    const auto& languages = doc->content.languages;
    const int block = currentBlock().position();
    // The end is clamped so that no index past the languages table is read.
    const std::int32_t end =
        std::min(view_.host_position(block + static_cast<int>(text.size())), static_cast<std::int32_t>(languages.size()));
    for (std::int32_t from = view_.host_position(block); from < end;) {
      std::int32_t to = from + 1;
      while (to < end && languages[to] == languages[from]) ++to;
      if (languages[from] != view_.default_language()) {
        QTextCharFormat format;
        format.setBackground(tint_of(languages[from]));
        const int start = view_.editor_position(from);
        setFormat(start - block, view_.editor_position(to) - start, format);
      }
      from = to;
    }
  }

 private:
  DocumentView& view_;
};

}  // namespace

DocumentView::DocumentView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setPlaceholderText(tr("No document is open."));
  // The view hears of each change before the highlighter colours it.
  connect(document(), &QTextDocument::contentsChange, this, &DocumentView::contents_changed);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &DocumentView::cursor_moved);
  connect(this, &QPlainTextEdit::selectionChanged, this, &DocumentView::cursor_moved);
  highlighter_ = new LanguageHighlighter(*this, document());
}

// The text just loaded is not an edit of the user, so the modified flag is cleared; the cursor is
// then put on the host's selection.
void DocumentView::show_document(std::shared_ptr<hostsim::DocumentState> doc, std::int32_t default_language) {
  doc_ = std::move(doc);
  default_language_ = default_language;
  reload();
  document()->setModified(false);
  follow_host_selection();
}

void DocumentView::reload() {
  // setPlainText raises contentsChange and cursor signals; with updating_ set, they are not sent
  // back to the host. With no document, the view is empty and read-only.
  updating_ = true;
  map_ = doc_ ? PositionMap(doc_->content.text) : PositionMap();
  setPlainText(doc_ ? editor_text(doc_->content.text) : QString());
  setReadOnly(!doc_);
  updating_ = false;
}

// Needs a document. For example, at 0 in a non-empty document gives the language of position 0,
// and an empty document gives the default.
std::int32_t DocumentView::language_for_insertion(std::int32_t at) const {
  // Typing goes on in the language it was in, across a paragraph mark typed
  // too; at the very start it takes the language of what follows.
  if (at > 0) return doc_->content.languages[at - 1];
  if (at < doc_->size()) return doc_->content.languages[at];
  return default_language_;
}

void DocumentView::contents_changed(int position, int removed, int added) {
  if (updating_ || !doc_ || doc_->closed) return;
  // The editor reports whole stretches, formatting changes and the closing
  // paragraph separator included: the host gets only what differs.
  const std::int32_t last = doc_->size() - 1;  // the final paragraph mark stays
  // characterCount() includes the closing separator; clamping to editor_end keeps the cursor off
  // it.
  const int editor_end = document()->characterCount() - 1;
  QTextCursor cursor(document());
  cursor.setPosition(std::min(position, editor_end));
  cursor.setPosition(std::min(position + added, editor_end), QTextCursor::KeepAnchor);
  const std::u32string now = host_text(cursor.selectedText());
  // Both ends are clamped to `last`, so the final paragraph mark is never replaced. The old map_
  // is used here, as these positions are in the text before the edit.
  const std::int32_t start = std::min(map_.to_host(position), last);
  const std::int32_t end = std::max(start, std::min(map_.to_host(position + removed), last));
  const std::u32string_view was = std::u32string_view(doc_->content.text).substr(start, end - start);

  // The common head and tail are trimmed. With was "cat" and now "cart": same_start is 2 and
  // same_end is 1, so from and to are both start+2 and "r" is inserted.
  std::size_t same_start = 0;
  while (same_start < was.size() && same_start < now.size() && was[same_start] == now[same_start]) ++same_start;
  std::size_t same_end = 0;
  // Each limit subtracts same_start so that the head and tail never overlap.
  while (same_end < was.size() - same_start && same_end < now.size() - same_start &&
         was[was.size() - 1 - same_end] == now[now.size() - 1 - same_end]) {
    ++same_end;
  }
  // Nothing differs, as in a change of formatting alone: the host is not touched.
  if (same_start == was.size() && same_start == now.size()) return;
  const auto from = static_cast<std::int32_t>(start + same_start);
  const auto to = static_cast<std::int32_t>(end - same_end);
  const std::u32string_view inserted = std::u32string_view(now).substr(same_start, now.size() - same_start - same_end);
  try {
    doc_->replace(from, to, inserted, language_for_insertion(from));
  } catch (const std::exception& e) {
    emit edit_refused(QString::fromStdString(e.what()));
    // The host refused, so the editor is reloaded from the host's text and its selection is put
    // back.
    reload();
    follow_host_selection();
    return;
  }
  // Positions after the edit have shifted, so the map is rebuilt from the new text.
  map_ = PositionMap(doc_->content.text);
  emit document_changed();
}

void DocumentView::cursor_moved() {
  if (updating_ || !doc_ || doc_->closed) return;
  const QTextCursor cursor = textCursor();
  const std::int32_t start = map_.to_host(cursor.selectionStart());
  const std::int32_t end = map_.to_host(cursor.selectionEnd());
  // Both cursorPositionChanged and selectionChanged reach here; only a real change raises the
  // host's selection event.
  if (start != doc_->selection_start || end != doc_->selection_end) {
    // While the handler runs, a follow_host_selection it causes returns at once; afterwards the
    // selection is compared and followed once.
    updating_ = true;
    try {
      doc_->select(start, end);  // the host's selection-change event
    } catch (const std::exception&) {
      // A failing event handler does not stop the editor.
    }
    updating_ = false;
    // A handler may have moved the selection on.
    if (!doc_->closed && (doc_->selection_start != start || doc_->selection_end != end)) follow_host_selection();
  }
  emit selection_moved();
}

void DocumentView::follow_host_selection() {
  if (updating_ || !doc_ || doc_->closed) return;
  // Positions are clamped to the last one, as the editor does not show the final paragraph mark.
  // updating_ keeps setTextCursor's signals out of cursor_moved.
  const std::int32_t last = doc_->size() - 1;
  updating_ = true;
  QTextCursor cursor = textCursor();
  cursor.setPosition(map_.to_editor(std::min(doc_->selection_start, last)));
  cursor.setPosition(map_.to_editor(std::min(doc_->selection_end, last)), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
  updating_ = false;
  emit selection_moved();
}

bool DocumentView::set_selection_language(std::int32_t language) {
  if (!doc_ || doc_->closed) return false;
  std::int32_t start = doc_->selection_start;
  std::int32_t end = doc_->selection_end;
  // upper_bound finds the first word whose end is past the cursor. With words [0,3) and [4,7), a
  // cursor at 5 or at 3 takes [4,7), and a cursor past the last word takes none.
  if (start == end) {
    // The word at the cursor, as the host's Words(1) of the selection.
    const auto word = std::upper_bound(doc_->words.begin(), doc_->words.end(), start,
                                       [](std::int32_t p, const hostsim::Span& s) { return p < s.end; });
    if (word == doc_->words.end()) return false;
    start = word->start;
    end = word->end;
  }
  try {
    doc_->set_language(start, end, language);
  } catch (const std::invalid_argument& e) {
    emit edit_refused(QString::fromStdString(e.what()));
    return false;
  }
  // Rehighlighting reports formatting changes through contentsChange; updating_ makes
  // contents_changed ignore them.
  updating_ = true;
  highlighter_->rehighlight();
  updating_ = false;
  emit document_changed();
  emit selection_moved();
  return true;
}

}  // namespace tolmeda::desktop
