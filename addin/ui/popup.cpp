/*
 * Rebuilds the quick consultation popup each time it opens. It finds the popup on the toolbar or
 * menu bar and empties it, then takes the word at the cursor (or the selected text) and any
 * hyphenated compound around it. It consults each form, makes one sub-menu per lemma and category,
 * and then fills every empty sub-menu with the dictionary's lines. Collected keeps, by tag,
 * pointers into the consultation results and mirrors their bodies into the file-wide texts map, so
 * every form is collected before Filler runs.
 */
#include "addin/ui/popup.h"

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/globals.h"
#include "addin/core/translation_record.h"
#include "platform/host/errors.h"
#include "platform/message_box.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace quorvane::ui {

namespace ph = platform::host;
using ph::object;
using ph::required;
using platform::skip_failure;

namespace {

constexpr char kEmailNotice[] =
    "Bertsio honetarako 'Kontsulta EU/FR' funtzioa ez dago erabilgarri. Kontsultak egin ahal izateko, "
    "'Informazio gehiago' ataleko kontsulta-sistema erabil dezakezu.\r\r"
    "La función 'Kontsulta EU/FR' no está disponible para esta versión. Si desea realizar alguna consulta, "
    "puede hacerla en el apartado 'Informazio gehiago'";

// Levels below the popup that are emptied child first.
constexpr int kEmptyDepth = 3;

// What the last build collected for each sub-menu tag, the bodies joined by
// "<A>" (popup_texts).
platform::OrderedMap texts;

// Appends a button to the control's list; a face of 0 leaves its image unset, and begin_group
// starts a new group above it.
std::shared_ptr<ph::Control> add_button(ph::Control& popup, const std::string& caption, std::int32_t face,
                                        bool begin_group) {
  auto button = popup.Controls()->Add(ph::ControlType::kButton, true);
  object(button);
  button->SetCaption(caption);
  if (face != 0) button->SetFaceId(face);
  if (begin_group) button->SetBeginGroup(true);
  return button;
}

// Walks from the last control to the first because deleting one shifts the indexes after it.
// Starting from empty_popup at depth 1, recursion runs only while depth is below kEmptyDepth, so
// children, grandchildren and great-grandchildren are emptied, and a popup met at depth 3 is
// deleted with what it holds.
void empty_level(ph::Control& popup, int depth) {
  auto controls = popup.Controls();
  for (std::int32_t i = controls->Count(); i >= 1; --i) {
    auto control = controls->Item(i);
    if (depth < kEmptyDepth && control->Type() == ph::ControlType::kPopup) empty_level(*control, depth + 1);
    control->Delete();
  }
}

std::shared_ptr<ph::Control> locate_popup(ph::Application& app, const std::string& bar_name) {
  auto doc = app.ActiveDocument();
  // The customization context is set to the active document before any bar is read. The toolbar's
  // popup is found by tag, while any other bar name goes through the document's bars by menu and
  // popup caption.
  app.SetCustomizationContext(doc);
  if (bar_name == kToolbarName) return required(app.CommandBars()->Item(bar_name)->FindControl(kPopupTag));
  auto menu = object(doc->CommandBars()).Item(bar_name)->Controls()->Item(kMenuCaption);
  return menu->Controls()->Item(kMenuPopupCaption);
}

// The consulted forms: the word at the cursor (or the selected text) and a
// hyphenated compound around it.
struct Forms {
  std::string form0;
  std::optional<std::string> form1;
};

// For the ranges "etxe", "-" and "ola " this gives "etxe-ola": the texts are joined as they are
// and only the outer spaces are trimmed.
std::string joined(const ph::Range& before, const ph::Range& hyphen, const ph::Range& after) {
  return std::string(platform::trim_spaces(before.Text() + hyphen.Text() + after.Text()));
}

Forms choose_forms(ph::Application& app) {
  Forms forms;
  auto selection = required(app.Selection());
  if (selection->Start() != selection->End()) {
    forms.form0 = std::string(platform::trim_spaces(selection->Text()));
    return forms;
  }
  std::unique_ptr<ph::Range> current;
  const std::string at_cursor = selection->Text();
  // A collapsed selection on a paragraph mark lies past its paragraph's last word, so the word
  // before it is selected and the selection is fetched again; every later step reads that new
  // selection.
  if (!at_cursor.empty() && at_cursor.front() == '\r') {
    current = object(selection->Previous(ph::Unit::kWord, 1)).Words()->Item(1);
    current->Select();
    selection = required(app.Selection());
  } else {
    current = selection->Words()->Item(1);
  }
  forms.form0 = std::string(platform::trim_spaces(selection->Words()->Item(1)->Text()));

  auto sentence = selection->Sentences()->Item(1);
  // Looks for a compound ending at the current word: a hyphen word just before it, and a word
  // before that hyphen. It is skipped when the word starts the sentence.
  const auto previous_test = [&] {
    if (current->Start() == sentence->Start()) return;
    auto previous = object(current->Previous(ph::Unit::kWord, 1)).Words()->Item(1);
    if (previous->Text() != "-") return;
    // A hyphen that starts the document has no word before it to join: no
    // compound, and the word under the cursor is still consulted.
    auto before_hyphen = previous->Previous(ph::Unit::kWord, 1);
    if (!before_hyphen) return;
    forms.form1 = joined(*before_hyphen->Words()->Item(1), *previous, *current);
  };
  // A following hyphen is tried first, and a preceding one only when the word ends the sentence or
  // no hyphen follows.
  if (current->End() != sentence->End()) {
    auto next = object(current->Next(ph::Unit::kWord, 1)).Words()->Item(1);
    if (next->Text() == "-") {
      auto after = object(next->Next(ph::Unit::kWord, 1)).Words()->Item(1);
      forms.form1 = joined(*current, *next, *after);
    } else {
      previous_test();
    }
  } else {
    previous_test();
  }
  return forms;
}

// The sections collected for each sub-menu, by tag, in order of arrival; and
// popup_texts beside them.
class Collected {
 public:
  // A new tag starts with an empty text and an empty list, so add can append to both and of finds
  // it.
  void add_tag(const std::string& tag) {
    texts.add(tag, "");
    sections_.emplace(tag, std::vector<const core::RecordSection*>{});
  }
  void add(const std::string& tag, const core::RecordSection& section) {
    const std::string& collected = texts.item(tag);
    // Bodies of one tag pile up in arrival order: after "a" and then "b" the text is "a<A>b".
    texts.set(tag, collected.empty() ? section.body_text : collected + "<A>" + section.body_text);
    sections_[tag].push_back(&section);
  }
  const std::vector<const core::RecordSection*>& of(const std::string& tag) const {
    static const std::vector<const core::RecordSection*> kNone;
    const auto it = sections_.find(tag);
    return it == sections_.end() ? kNone : it->second;
  }

 private:
  std::map<std::string, std::vector<const core::RecordSection*>, std::less<>> sections_;
};

// Step 7 and step 8 for one form: a sub-menu for every new lemma and category
// text of the form's consultation, and its sections collected.
class Collector {
 public:
  Collector(ph::Control& popup, Collected& collected) : popup_(popup), collected_(collected) {}

  void collect(const core::ConsultResult& form) {
    // first_pending is local to one collect call, so the first sub-menu made for each form begins
    // its own group. A failing section does not stop the others.
    bool first_pending = true;
    for (const core::ConsultedLemma& lemma : form.lemmas) {
      if (lemma.status != core::RecordStatus::kFound) continue;
      for (const core::RecordSection& section : lemma.sections) {
        skip_failure([&] { add_section(lemma, section, first_pending); });
      }
    }
  }

  bool found() const { return found_; }

 private:
  void add_section(const core::ConsultedLemma& lemma, const core::RecordSection& section, bool& first_pending) {
    const std::string category = core::unwrap_region_labels(section.category);
    found_ = true;
    const std::string tag = lemma.key + "/" + category;
    // The tag is key plus category, so sections of one lemma and category, from either form, share
    // one sub-menu. The search covers the whole bar that holds the popup.
    if (!popup_.CommandBar()->FindControl(tag)) {
      auto sub = popup_.Controls()->Add(ph::ControlType::kPopup, true);
      object(sub);
      sub->SetCaption(lemma.display + (category.empty() ? " " : " (" + category + ")"));
      sub->SetTag(tag);
      if (first_pending) {
        sub->SetBeginGroup(true);
        first_pending = false;
      }
      collected_.add_tag(tag);
    }
    collected_.add(tag, section);
  }

  ph::Control& popup_;
  Collected& collected_;
  bool found_ = false;
};

// Step 9: the lines of every new sub-menu.
class Filler {
 public:
  explicit Filler(const Collected& collected) : collected_(collected) {}

  void fill(ph::Control& sub) {
    const auto& sections = collected_.of(sub.Tag());
    bool any_body = false;
    for (const core::RecordSection* section : sections) any_body = any_body || !section->body_text.empty();
    // The no-translation line is added only when none of the tag's sections has body text; the
    // bodies are filled after it anyway.
    if (!any_body) add_button(sub, kNoTranslation, kFaceNotice, false);
    for (const core::RecordSection* section : sections) skip_failure([&] { fill_body(sub, section->body); });
  }

 private:
  void fill_body(ph::Control& sub, const core::SectionBody& body) {
    bool first_line = true;
    const auto add_line = [&](const core::Line& line) {
      // A separator is owed between sense blocks and is paid just before the next indented line,
      // so it never comes before an unindented one. The flag is a member, so it carries across
      // bodies and sub-menus.
      if (!line.unindented() && separator_owed_) {
        add_button(sub, kSenseSeparator, 0, false);
        separator_owed_ = false;
      }
      const std::string caption = line.field == core::Field::kEquivalent ? core::strip_markup(line.text) : line.text;
      // The first line of each body starts a group, which divides the bodies collected under one
      // tag.
      add_button(sub, caption, 0, first_line);
      first_line = false;
    };
    for (const core::Line& line : core::unindented_lines(body)) skip_failure([&] { add_line(line); });
    for (std::size_t i = 0; i < body.sense_blocks.size(); ++i) {
      if (i > 0) separator_owed_ = true;
      for (const core::Line& line : core::sense_block_lines(body.sense_blocks[i])) {
        skip_failure([&] { add_line(line); });
      }
    }
  }

  const Collected& collected_;
  bool separator_owed_ = false;
};

// Step 7 up to the consultation: one form, as the lemmatizers get it.
core::ConsultResult consult_form(std::string form, std::int32_t language, const PopupServices& services) {
  // The form is taken by value, so removing its trailing return and normalizing apostrophes leave
  // the caller's string unchanged.
  core::strip_trailing_return(form);
  core::normalize_apostrophes(form);
  return services.consult(form, language);
}

}  // namespace

bool host_version_allows_popup(ph::Application& app) {
  // The version is compared as a string, so only an exact match with kEmailPopupVersion passes in
  // an e-mail message; other document kinds always pass.
  if (app.ActiveDocument()->Kind() == ph::DocumentKind::kEmail && app.Version() != kEmailPopupVersion) {
    platform::show_message(kEmailNotice, core::kMessageTitle);
    return false;
  }
  return true;
}

void empty_popup(ph::Control& popup) { empty_level(popup, 1); }

const platform::OrderedMap& popup_texts() { return texts; }

std::shared_ptr<ph::Control> CreateAddInCommandBarButtonPopup(std::string& CBR_NAME, std::string&, std::string&,
                                                             std::string&, const PopupServices& services) {
  std::shared_ptr<ph::Control> popup;
  Forms forms;
  // The consultations of form 0 and form 1; the collected sections point
  // into them until the sub-menus are filled.
  std::deque<core::ConsultResult> consulted;
  Collected collected;
  const auto finish = [&] {
    skip_failure([&] { popup->SetFocus(); });
    return popup;
  };
  try {
    ph::Application& app = object(services.app);
    popup = locate_popup(app, CBR_NAME);
    empty_popup(*popup);
    if (!services.engine_loaded()) {
      add_button(*popup, kNotLoaded, kFaceNotLoaded, false);
      return finish();
    }
    // texts is cleared only once the engine is found loaded, so a build that stops at the
    // not-loaded line keeps the last build's texts.
    texts.clear();
    forms = choose_forms(app);
    core::text_language = object(app.Selection()).LanguageID();
    // A selection in any other language shows its local language name followed by kCurrentLanguage
    // and is not consulted.
    if (!core::is_basque(core::text_language) && !core::is_french(core::text_language)) {
      add_button(*popup, app.Languages()->Item(core::text_language)->NameLocal() + kCurrentLanguage, kFaceNotice,
                 true);
      return finish();
    }
    consulted.push_back(consult_form(forms.form0, core::text_language, services));
  } catch (...) {
    // Any failure up to the first consultation abandons the build: a no-translation line is added
    // if the popup was found, and null is returned.
    if (popup) skip_failure([&] { add_button(*popup, kNoTranslation, kFaceNotice, true); });
    return nullptr;
  }
  const std::int32_t language = core::text_language;

  Collector collector(*popup, collected);
  collector.collect(consulted.front());
  if (forms.form1) {
    skip_failure([&] {
      // push_back on a deque leaves existing elements in place, so the section pointers already
      // collected from the first result stay valid.
      consulted.push_back(consult_form(*forms.form1, language, services));
      collector.collect(consulted.back());
    });
  }

  Filler filler(collected);
  skip_failure([&] {
    auto controls = popup->Controls();
    // Count is read again on each pass, but filling only adds to sub-menus, so the popup's own
    // list does not grow. Only sub-menus without controls are filled.
    for (std::int32_t i = 1; i <= controls->Count(); ++i) {
      skip_failure([&] {
        auto sub = controls->Item(i);
        if (sub->Type() == ph::ControlType::kPopup && sub->Controls()->Count() == 0) filler.fill(*sub);
      });
    }
  });
  if (!collector.found()) skip_failure([&] { add_button(*popup, kNoTranslation, kFaceNotice, true); });
  return finish();
}

}  // namespace quorvane::ui
