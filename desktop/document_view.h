// The editor: shows the host's active document and keeps the two in step.
// Typing changes the host's text; moving the cursor moves the host's
// selection, which fires the host's selection-change event; a selection the
// host makes (an add-in walking the document) moves the cursor.  Text in a
// language other than the document's default is tinted by language.
#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <memory>

#include "desktop/positions.h"
#include "hostsim/document.h"

class QSyntaxHighlighter;

namespace tolmeda::desktop {

class DocumentView : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit DocumentView(QWidget* parent = nullptr);

  // Shows `doc` (null: no document; the editor is then read-only and empty)
  // whose text is in `default_language` wherever it is not tinted.  Text
  // typed in takes the language of the character before it (at the very
  // start, of the one after it).
  void show_document(std::shared_ptr<hostsim::DocumentState> doc, std::int32_t default_language);
  const std::shared_ptr<hostsim::DocumentState>& host_document() const { return doc_; }
  std::int32_t default_language() const { return default_language_; }

  // Moves the cursor to the host's selection (after the host moved it).
  void follow_host_selection();
  // Sets the language of the selected characters, or of the word at the
  // cursor when nothing is selected.  False when there is no document.
  bool set_selection_language(std::int32_t language);
  // The host's positions of the cursor's selection.
  std::int32_t host_position(std::int32_t editor_position) const { return map_.to_host(editor_position); }
  std::int32_t editor_position(std::int32_t host_position) const { return map_.to_editor(host_position); }

 signals:
  // The host's text or languages changed through the editor.
  void document_changed();
  // The host's selection moved (either way); its language may differ.
  void selection_moved();
  // An edit the host refused, with its reason; the editor is put back.
  void edit_refused(const QString& why);

 private:
  void contents_changed(int position, int removed, int added);
  void cursor_moved();
  void reload();
  std::int32_t language_for_insertion(std::int32_t host_position) const;

  std::shared_ptr<hostsim::DocumentState> doc_;
  std::int32_t default_language_ = 1069;
  PositionMap map_;
  QSyntaxHighlighter* highlighter_ = nullptr;
  // Set while the view itself changes the editor or the host, so that the
  // changes it causes do not come back to it.
  bool updating_ = false;
};

// The host's text without its final paragraph mark, as the editor holds it.
QString editor_text(std::u32string_view host_text);
// Editor text back to the host's: paragraph and line separators become
// paragraph marks.
std::u32string host_text(const QString& editor_text);

}  // namespace tolmeda::desktop
