#include "addin/ui/popup.h"

#include <optional>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/globals.h"
#include "addin/core/translation_record.h"
#include "addin/host/Connect.h"
#include "addin/host/globals.h"
#include "addin/host/services.h"
#include "platform/host/errors.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace quorvane::ui {

namespace ph = platform::host;
using ph::object;
using ph::required;

namespace {

constexpr char kEmailNotice[] =
    "Bertsio honetarako 'Kontsulta EU/FR' funtzioa ez dago erabilgarri. Kontsultak egin ahal izateko, "
    "'Informazio gehiago' ataleko kontsulta-sistema erabil dezakezu.\r\r"
    "La función 'Kontsulta EU/FR' no está disponible para esta versión. Si desea realizar alguna consulta, "
    "puede hacerla en el apartado 'Informazio gehiago'";

// Levels below the popup that are emptied child first.
constexpr int kEmptyDepth = 3;

platform::OrderedMap texts;

template <typename Body>
void skip_failure(Body&& body) {
  try {
    body();
  } catch (...) {
  }
}

std::shared_ptr<ph::Control> add_button(ph::Control& popup, const std::string& caption, std::int32_t face,
                                        bool begin_group) {
  auto button = popup.Controls()->Add(ph::ControlType::kButton, true);
  object(button);
  button->SetCaption(caption);
  if (face != 0) button->SetFaceId(face);
  if (begin_group) button->SetBeginGroup(true);
  return button;
}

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
  if (!at_cursor.empty() && at_cursor.front() == '\r') {
    current = object(selection->Previous(ph::Unit::kWord, 1)).Words()->Item(1);
    current->Select();
    selection = required(app.Selection());
  } else {
    current = selection->Words()->Item(1);
  }
  forms.form0 = std::string(platform::trim_spaces(selection->Words()->Item(1)->Text()));

  auto sentence = selection->Sentences()->Item(1);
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

// Step 7 up to the walk over the candidates: the candidates of one form,
// distinct, longest first.
std::vector<std::string> ordered_candidates(std::string form) {
  core::strip_trailing_return(form);
  core::normalize_apostrophes(form);
  std::vector<std::string> kept;
  for (const std::string& c : platform::split(host::services().lemmatize_variants(form), ",")) {
    core::add_unique(c, kept);
  }
  return core::order_by_length(kept, kept.size());
}

// The rest of step 7 and step 8 for one form.
class Collector {
 public:
  explicit Collector(ph::Control& popup) : popup_(popup) {}

  void collect(const std::vector<std::string>& candidates) {
    bool first_pending = true;
    std::vector<std::string> lemmas;
    for (const std::string& candidate : candidates) {
      skip_failure([&] {
        const auto parts = platform::split(candidate, "/");
        if (parts.size() < 2) return;
        core::add_unique(parts[1], lemmas);
      });
    }
    for (const std::string& lemma : lemmas) {
      std::string record;
      skip_failure([&] { record = host::services().translate_lemma(lemma); });
      if (record.empty()) continue;
      for (const core::Division& division : core::read_record(record)) {
        for (const core::Section& section : division.sections) {
          skip_failure([&] { add_section(lemma, section, first_pending); });
        }
      }
    }
  }

  bool found() const { return found_; }

 private:
  void add_section(const std::string& lemma, const core::Section& section, bool& first_pending) {
    const std::string category = core::unwrap_region_labels(section.category);
    found_ = true;
    const std::string tag = lemma + "/" + category;
    if (!popup_.CommandBar()->FindControl(tag)) {
      auto sub = popup_.Controls()->Add(ph::ControlType::kPopup, true);
      object(sub);
      sub->SetCaption(core::decode_word(lemma) + (category.empty() ? " " : " (" + category + ")"));
      sub->SetTag(tag);
      if (first_pending) {
        sub->SetBeginGroup(true);
        first_pending = false;
      }
      texts.add(tag, "");
    }
    const std::string& collected = texts.item(tag);
    texts.set(tag, collected.empty() ? section.body_text : collected + "<A>" + section.body_text);
  }

  ph::Control& popup_;
  bool found_ = false;
};

// Step 9: the lines of every new sub-menu.
class Filler {
 public:
  void fill(ph::Control& sub) {
    const std::string collected = texts.item(sub.Tag());
    if (collected.empty()) add_button(sub, kNoTranslation, kFaceNotice, false);
    for (const std::string& body_text : core::split_section_bodies(collected)) {
      skip_failure([&] { fill_body(sub, core::read_section_body(body_text)); });
    }
  }

 private:
  void fill_body(ph::Control& sub, const core::SectionBody& body) {
    bool first_line = true;
    const auto add_line = [&](const core::Line& line) {
      if (!line.unindented() && separator_owed_) {
        add_button(sub, kSenseSeparator, 0, false);
        separator_owed_ = false;
      }
      const std::string caption = line.field == core::Field::kEquivalent ? core::strip_markup(line.text) : line.text;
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

  bool separator_owed_ = false;
};

}  // namespace

bool host_version_allows_popup() {
  ph::Application& app = object(host::word_app);
  if (app.ActiveDocument()->Kind() == ph::DocumentKind::kEmail && app.Version() != kEmailPopupVersion) {
    platform::show_message(kEmailNotice, host::kMessageTitle);
    return false;
  }
  return true;
}

void empty_popup(ph::Control& popup) { empty_level(popup, 1); }

const platform::OrderedMap& popup_texts() { return texts; }

std::shared_ptr<ph::Control> CreateAddInCommandBarButtonPopup(std::string& CBR_NAME, std::string&, std::string&,
                                                             std::string&) {
  std::shared_ptr<ph::Control> popup;
  Forms forms;
  std::vector<std::string> form0_candidates;
  const auto finish = [&] {
    skip_failure([&] { popup->SetFocus(); });
    return popup;
  };
  try {
    ph::Application& app = object(host::word_app);
    popup = locate_popup(app, CBR_NAME);
    empty_popup(*popup);
    if (!host::services().engine_loaded()) {
      add_button(*popup, kNotLoaded, kFaceNotLoaded, false);
      return finish();
    }
    texts.clear();
    forms = choose_forms(app);
    core::text_language = object(app.Selection()).LanguageID();
    if (!core::is_basque(core::text_language) && !core::is_french(core::text_language)) {
      add_button(*popup, app.Languages()->Item(core::text_language)->NameLocal() + kCurrentLanguage, kFaceNotice,
                 true);
      return finish();
    }
    form0_candidates = ordered_candidates(forms.form0);
  } catch (...) {
    if (popup) skip_failure([&] { add_button(*popup, kNoTranslation, kFaceNotice, true); });
    return nullptr;
  }

  Collector collector(*popup);
  collector.collect(form0_candidates);
  if (forms.form1) {
    skip_failure([&] { collector.collect(ordered_candidates(*forms.form1)); });
  }

  Filler filler;
  skip_failure([&] {
    auto controls = popup->Controls();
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
