/*
 * Keeps the consultation window's state in view_ without drawing it. A word is consulted through
 * ConsultationServices into result_. The found lemmas are grouped in entries_ by display text and
 * then by category, holding indexes into result_, and the lemma box, the category box and the list
 * of equivalents are filled from that grouping. Choosing a lemma lists its categories and chooses
 * the first; choosing a category rebuilds the equivalents and the tooltip.
 */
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

// Fills only the services left empty, so a caller may replace any one of them: consult_word, the
// language number as its name, platform::utf8_length as the width, and the category name from
// kategoriak1 for Basque and kategoriak2 otherwise.
ConsultationServices with_defaults(ConsultationServices s) {
  if (!s.consult) {
    s.consult = [](const std::string& word, std::int32_t language) { return core::consult_word(word, language); };
  }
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

}  // namespace

const std::string& ChoiceList::text() const {
  static const std::string kNone;
  // No choice, or an index past the items, gives the empty kNone; it is static so the returned
  // reference outlives the call.
  return chosen && *chosen < items.size() ? items[*chosen] : kNone;
}

Consultation::Consultation(ConsultationServices services) : services_(with_defaults(std::move(services))) {}

void Consultation::consult_typed_word(std::string_view typed, bool basque_to_french) {
  core::text_language = basque_to_french ? core::kBasqueLanguage : core::kFrenchLanguage;
  ConsultWord(std::string(platform::trim_spaces(typed)));
}

void Consultation::type_word(const std::string& text) {
  view_.typed_word.txtHitza = text;
  // Emptying the box leaves the button as it was; only a translation or ClearTypedWord disables
  // it.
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
  // result_ and entries_ are reset together, since entries_ refers to lemmas and sections of
  // result_ by index.
  result_ = {};
  entries_.clear();
  const std::int32_t language = core::text_language;
  if (!core::is_basque(language) && !core::is_french(language)) {
    EzDaHizkuntzaEgokia();
    return;
  }
  core::normalize_apostrophes(current_word);
  result_ = services_.consult(current_word, language);
  view_.cmbLema.enabled = true;
  fill_lemmas();
}

void Consultation::fill_lemmas() {
  // Counts the lemma names added, not the lemmas: two found lemmas with one display text count as
  // 1, and a lemma with no sections counts 0.
  std::size_t lemma_count = 0;
  for (const core::ConsultedLemma& lemma : result_.lemmas) {
    // A missing record engine warns and shows the not-found line, then the loop goes on with the
    // remaining lemmas.
    if (lemma.status == core::RecordStatus::kEngineMissing) {
      platform::show_message(kEngineMissingText, kEngineMissingTitle, platform::MessageIcon::kExclamation);
      EzDuItzulpenaAurkitu();
      continue;
    }
    if (lemma.status != core::RecordStatus::kFound) continue;
    const std::size_t before = view_.cmbLema.items.size();
    add_record(lemma);
    lemma_count += view_.cmbLema.items.size() - before;
  }
  if (lemma_count != 0) {
    view_.lblLemaKop = count_caption(lemma_count);
    // Choosing the first lemma goes on to its first category and its equivalents.
    if (!view_.cmbLema.items.empty()) choose_lemma(0);
  } else {
    EzDuItzulpenaAurkitu();
  }
}

void Consultation::add_record(const core::ConsultedLemma& lemma) {
  // The index comes from the address, so lemma must be an element of result_.lemmas, as it is in
  // fill_lemmas.
  const std::size_t lemma_index = static_cast<std::size_t>(&lemma - result_.lemmas.data());
  for (std::size_t s = 0; s < lemma.sections.size(); ++s) {
    const core::RecordSection& section = lemma.sections[s];
    const std::string category = section.category.empty() ? kNoCategory : section.category;
    if (!core::contains_item(lemma.display, view_.cmbLema.items)) view_.cmbLema.items.push_back(lemma.display);
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const LemmaEntry& e) { return e.display == lemma.display; });
    // Entries are matched by display text only, so lemmas that share one display share an entry,
    // which keeps the first lemma's key.
    if (found == entries_.end()) found = entries_.insert(entries_.end(), LemmaEntry{lemma.display, lemma.key, {}});
    auto& categories = found->categories;
    auto at = std::find_if(categories.begin(), categories.end(),
                           [&](const LemmaEntry::Category& c) { return c.text == category; });
    if (at == categories.end()) at = categories.insert(categories.end(), LemmaEntry::Category{category, {}});
    // Each category keeps its sections in the order seen: a lemma 0 with two sections, both in
    // category n, gives n the refs (0,0) and (0,1).
    at->sections.push_back({lemma_index, s});
  }
}

const LemmaEntry* Consultation::entry(const std::string& display) const {
  for (const LemmaEntry& e : entries_) {
    if (e.display == display) return &e;
  }
  return nullptr;
}

const core::RecordSection& Consultation::section(const LemmaEntry::SectionRef& ref) const {
  return result_.lemmas[ref.lemma].sections[ref.section];
}

// Gives each entry category one value, keyed "category|display" and made by joining its sections'
// body texts. The values are then ordered by their first section's place in result_, and a key
// already in the map gets the new value after "<A>".
platform::OrderedMap Consultation::section_map() const {
  // Keys in the order they were first made, across lemmas.
  struct Made {
    std::size_t lemma;
    std::size_t section;
    std::string key;
    std::string value;
  };
  std::vector<Made> made;
  for (const LemmaEntry& e : entries_) {
    for (const LemmaEntry::Category& c : e.categories) {
      std::string value;
      for (const LemmaEntry::SectionRef& ref : c.sections) {
        const core::RecordSection& s = section(ref);
        // A section with a division above 0 and section 0 is joined with "<H>", any other with
        // "<A>": bodies x then y, the second with division 1 and section 0, give "x<H>y".
        if (&ref != &c.sections.front()) value += s.division > 0 && s.section == 0 ? "<H>" : "<A>";
        value += s.body_text;
      }
      const LemmaEntry::SectionRef& first = c.sections.front();
      made.push_back({first.lemma, first.section, c.text + "|" + e.display, std::move(value)});
    }
  }
  // Orders by the first section's lemma index, then its section index, so the map follows
  // result_'s order rather than the grouping's.
  std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
    return a.lemma != b.lemma ? a.lemma < b.lemma : a.section < b.section;
  });
  platform::OrderedMap map;
  for (const Made& m : made) {
    if (map.contains(m.key)) {
      map.set(m.key, map.item(m.key) + "<A>" + m.value);
    } else {
      map.add(m.key, m.value);
    }
  }
  return map;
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
  if (const LemmaEntry* e = entry(lemma)) {
    for (const LemmaEntry::Category& c : e->categories) view_.cmbKategoria.items.push_back(c.text);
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
  if (lemma.empty()) {
    lines.clear();
    view_.lblLemaKop.clear();
    EzDuItzulpenaAurkitu();
    return;
  }
  view_.cmbLema.enabled = true;
  view_.cmbKategoria.enabled = true;
  view_.lsbOrdainak.enabled = true;
  // An empty category is looked up as kNoCategory, the name under which add_record files sections
  // that have no category.
  const std::string_view shown = category.empty() ? std::string_view(kNoCategory) : std::string_view(category);
  const LemmaEntry::Category* sections = nullptr;
  if (const LemmaEntry* e = entry(lemma)) {
    for (const LemmaEntry::Category& c : e->categories) {
      if (c.text == shown) sections = &c;
    }
  }
  // A category the lemma lacks empties the list without the not-found line.
  if (sections == nullptr) {
    lines.clear();
    return;
  }
  static const std::string body_separator(kSeparatorDashes, '-');
  static const std::string block_separator = "   " + body_separator;
  // The list's strings are written over in place: a word's lines reuse the
  // room of the last word's.
  std::size_t count = 0;
  // Reuses old lines and appends only when they run out: with 3 old lines and 5 needed, 3 are
  // reused and 2 appended.
  const auto next_line = [&]() -> std::string& {
    if (count == lines.size()) lines.emplace_back();
    std::string& line = lines[count++];
    line.clear();
    return line;
  };
  int widest = 0;
  const auto add_line = [&](core::Field field, const std::string& text) {
    std::string& line = next_line();
    line.append(static_cast<std::size_t>(core::indent_of(field)), ' ');
    line += text;
    // Each line is measured with kMeasuredTrailer after it, in measured_, a member buffer reused
    // for every line.
    measured_.assign(line);
    measured_ += kMeasuredTrailer;
    widest = ordainen_kutxaren_tamaina_aldatu(widest, measured_);
  };
  for (const LemmaEntry::SectionRef& ref : sections->sections) {
    // Sections of one category are parted by a plain dash line, and sense blocks within a body by
    // the same line indented three spaces.
    if (&ref != &sections->sections.front()) next_line() = body_separator;
    const core::SectionBody& body = section(ref).body;
    core::for_each_unindented_line(body, add_line);
    for (std::size_t k = 0; k < body.sense_blocks.size(); ++k) {
      if (k > 0) next_line() = block_separator;
      core::for_each_sense_block_line(body.sense_blocks[k], add_line);
    }
  }
  lines.resize(count);
}

// Returns the larger of momentuko_X and the width of testua; only a wider text moves the
// horizontal extent, to that width plus kExtentMargin. Widths 10, 25 and 20 move it twice, ending
// at 25 plus the margin.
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
