#include "addin/ui/consultation.h"

#include <algorithm>
#include <utility>

#include "addin/core/Kategoriak.h"
#include "addin/core/globals.h"
#include "addin/core/translation_record.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace quorvane::ui {
namespace {

ConsultationServices with_defaults(ConsultationServices s) {
  if (!s.lemmatize_variants) s.lemmatize_variants = word_as_candidate;
  if (!s.look_up) s.look_up = [](const std::string& key) { return core::look_up_lemma(key); };
  if (!s.language_name) s.language_name = [](std::int32_t language) { return std::to_string(language); };
  if (!s.text_width) {
    s.text_width = [](const std::string& text) { return static_cast<int>(platform::utf8_length(text)); };
  }
  if (!s.category_name) {
    s.category_name = [](const std::string& category, bool basque) {
      const auto& tables = core::kategoriak_instance();
      return basque ? tables.kategoriak1().item(category) : tables.kategoriak2().item(category);
    };
  }
  return s;
}

std::string count_caption(std::size_t n) { return "(" + std::to_string(n) + ")"; }

// The lemma of a candidate item: the text after the first "/", up to a further
// "/" if any.
std::string lemma_of(const std::string& item) {
  const auto slash = item.find('/');
  const auto next = item.find('/', slash + 1);
  return item.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
}

}  // namespace

const std::string& ChoiceList::text() const {
  static const std::string kNone;
  return chosen && *chosen < items.size() ? items[*chosen] : kNone;
}

std::string word_as_candidate(const std::string& word) { return "EDL/" + core::encode_word(word); }

Consultation::Consultation(ConsultationServices services) : services_(with_defaults(std::move(services))) {}

void Consultation::consult_typed_word(const std::string& typed, bool basque_to_french) {
  core::text_language = basque_to_french ? core::kBasqueLanguage : core::kFrenchLanguage;
  ConsultWord(std::string(platform::trim_spaces(typed)));
}

void Consultation::type_word(const std::string& text) {
  view_.typed_word.txtHitza = text;
  if (!text.empty()) view_.typed_word.cmdItzuli_enabled = true;
}

void Consultation::choose_direction(bool basque_to_french) {
  view_.typed_word.optEusGaz = basque_to_french;
  view_.typed_word.cmdItzuli_enabled = true;
}

void Consultation::translate_typed_word() {
  consult_typed_word(view_.typed_word.txtHitza, view_.typed_word.optEusGaz);
  view_.typed_word.cmdItzuli_enabled = false;
  view_.typed_word.focus = "cmdGarbitu";
}

void Consultation::ClearTypedWord() {
  view_.typed_word.txtHitza.clear();
  view_.typed_word.focus = "txtHitza";
  view_.typed_word.cmdItzuli_enabled = false;
  ClearResults();
}

void Consultation::ConsultWord(std::string current_word) {
  view_.cmbLema.clear();
  view_.cmbKategoria.clear();
  view_.lblLemaKop.clear();
  view_.lblKategoriaKop.clear();
  section_map_.clear();
  key_parts_.clear();
  if (!core::is_basque(core::text_language) && !core::is_french(core::text_language)) {
    EzDaHizkuntzaEgokia();
    return;
  }
  core::normalize_apostrophes(current_word);
  const std::string candidates = services_.lemmatize_variants(current_word);
  view_.cmbLema.enabled = true;
  consult_candidates(candidates);
}

void Consultation::consult_candidates(const std::string& candidates) {
  std::vector<std::string> kept;
  for (const auto& item : platform::split(candidates, ",")) {
    if (item.find('/') != std::string::npos) core::add_unique(item, kept);
  }
  std::vector<std::string> lemmas;
  if (!kept.empty()) {
    for (const auto& item : core::order_by_length(kept, kept.size())) core::add_unique(lemma_of(item), lemmas);
  }
  std::size_t lemma_count = 0;
  for (const auto& lemma : lemmas) {
    try {
      const std::string display = core::decode_word(lemma);
      const core::LemmaLookup found = services_.look_up(lemma);
      if (found.engine_missing) {
        platform::show_message(kEngineMissingText, kEngineMissingTitle, platform::MessageIcon::kExclamation);
        EzDuItzulpenaAurkitu();
        continue;
      }
      if (found.record.empty()) continue;
      const std::size_t before = view_.cmbLema.items.size();
      add_record(display, found.record);
      lemma_count += view_.cmbLema.items.size() - before;
    } catch (...) {
      // A lemma whose lookup fails counts as a lemma without a record.
    }
  }
  if (lemma_count != 0) {
    view_.lblLemaKop = count_caption(lemma_count);
    if (!view_.cmbLema.items.empty()) choose_lemma(0);
  } else {
    EzDuItzulpenaAurkitu();
  }
}

void Consultation::add_record(const std::string& display_lemma, const std::string& record) {
  const auto divisions = core::read_record(record);
  for (std::size_t d = 0; d < divisions.size(); ++d) {
    const auto& sections = divisions[d].sections;
    for (std::size_t s = 0; s < sections.size(); ++s) {
      const std::string category = sections[s].category.empty() ? kNoCategory : sections[s].category;
      if (!core::contains_item(display_lemma, view_.cmbLema.items)) view_.cmbLema.items.push_back(display_lemma);
      const std::string key = category + "|" + display_lemma;
      if (!section_map_.contains(key)) {
        section_map_.add(key, sections[s].body_text);
        key_parts_.push_back({category, display_lemma});
      } else {
        const char* join = d > 0 && s == 0 ? "<H>" : "<A>";
        section_map_.set(key, section_map_.item(key) + join + sections[s].body_text);
      }
    }
  }
}

void Consultation::choose_lemma(std::size_t index) {
  if (index >= view_.cmbLema.items.size()) return;
  view_.cmbLema.chosen = index;
  ShowLemmaCategories(view_.cmbLema.text());
}

void Consultation::choose_category(std::size_t index) {
  if (index >= view_.cmbKategoria.items.size()) return;
  view_.cmbKategoria.chosen = index;
  ShowEquivalents(view_.cmbLema.text(), view_.cmbKategoria.text());
  SetCategoryToolTip();
}

void Consultation::ShowLemmaCategories(const std::string& lemma) {
  if (lemma.empty()) return;
  view_.cmbKategoria.clear();
  for (const auto& parts : key_parts_) {
    if (parts.lemma == lemma && !parts.category.empty()) view_.cmbKategoria.items.push_back(parts.category);
  }
  view_.lblKategoriaKop = count_caption(view_.cmbKategoria.items.size());
  if (!view_.cmbKategoria.items.empty()) {
    choose_category(0);
  } else {
    ShowEquivalents(view_.cmbLema.text(), view_.cmbKategoria.text());
    view_.cmbKategoria.enabled = false;
  }
}

void Consultation::ShowEquivalents(const std::string& lemma, const std::string& category) {
  auto& lines = view_.lsbOrdainak.lines;
  lines.clear();
  if (lemma.empty()) {
    view_.lblLemaKop.clear();
    EzDuItzulpenaAurkitu();
    return;
  }
  view_.cmbLema.enabled = true;
  view_.cmbKategoria.enabled = true;
  view_.lsbOrdainak.enabled = true;
  const std::string key = (category.empty() ? std::string(kNoCategory) : category) + "|" + lemma;
  const auto bodies = core::split_section_bodies(section_map_.item(key));
  const std::string body_separator(kSeparatorDashes, '-');
  const std::string block_separator = "   " + body_separator;
  int widest = 0;
  const auto add_content = [&](std::vector<core::Line> content) {
    for (auto& line : content) {
      lines.push_back(std::move(line.text));
      widest = ordainen_kutxaren_tamaina_aldatu(widest, lines.back() + kMeasuredTrailer);
    }
  };
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    if (b > 0) lines.push_back(body_separator);
    const core::SectionBody body = core::read_section_body(bodies[b]);
    add_content(core::unindented_lines(body));
    for (std::size_t k = 0; k < body.sense_blocks.size(); ++k) {
      if (k > 0) lines.push_back(block_separator);
      add_content(core::sense_block_lines(body.sense_blocks[k]));
    }
  }
}

int Consultation::ordainen_kutxaren_tamaina_aldatu(int momentuko_X, const std::string& testua) {
  const int width = services_.text_width(testua);
  if (momentuko_X < width) {
    momentuko_X = width;
    view_.lsbOrdainak.horizontal_extent = momentuko_X + kExtentMargin;
  }
  return momentuko_X;
}

void Consultation::ClearResults() {
  view_.cmbLema.clear();
  view_.cmbLema.enabled = false;
  view_.lblLemaKop.clear();
  view_.cmbKategoria.clear();
  view_.cmbKategoria.enabled = false;
  view_.lblKategoriaKop.clear();
  view_.lsbOrdainak.horizontal_extent = 0;
  view_.lsbOrdainak.lines.clear();
  view_.lsbOrdainak.enabled = false;
}

void Consultation::EzDuItzulpenaAurkitu() {
  ClearResults();
  view_.lsbOrdainak.lines.push_back(core::interface_language == core::kInterfaceBasque ? kNotFoundBasque
                                                                                       : kNotFoundFrench);
}

void Consultation::EzDaHizkuntzaEgokia() {
  ClearResults();
  const std::string name = services_.language_name(core::text_language);
  view_.lsbOrdainak.lines.push_back(core::interface_language == core::kInterfaceBasque
                                        ? name + " da uneko hizkuntza"
                                        : "La langue en cours est " + name);
}

void Consultation::SetCategoryToolTip() {
  view_.category_tooltip =
      services_.category_name(view_.cmbKategoria.text(), core::is_basque(core::text_language));
}

}  // namespace quorvane::ui
