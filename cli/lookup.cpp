// tolmeda lookup [--eu|--fr] [--json] WORD|-
//
// Loads the lemmatizer and the dictionary direction of the word's language
// from the add-in's folder and prints what the consultation window lists for
// a typed word: each lemma found, its categories (with their full names) and,
// under each category, its lines with the window's separators; or the
// window's not-found line.  With "-", one word a line from standard input
// (batch.h); in text each word's result ends with an empty line.
#include <ostream>
#include <string>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/Kategoriak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "addin/ui/consultation.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/word_command.h"
#include "platform/runtime_error.h"

namespace tolmeda::cli {
namespace {

constexpr char kUsage[] = "usage: tolmeda lookup [--eu|--fr] [--json] WORD|-\n";

struct CategoryLines {
  std::string category;
  std::string name;  // the full name, or empty
  std::vector<std::string> lines;
};

struct LemmaLines {
  std::string lemma;  // display form
  std::string key;    // the lemma key that first brought it a record
  std::vector<CategoryLines> categories;
};

// Walks the lists as a user would, choosing each lemma and each category.
std::vector<LemmaLines> walk(quorvane::ui::Consultation& consultation) {
  std::vector<LemmaLines> lemmas;
  const std::size_t lemma_count = consultation.view().cmbLema.items.size();
  for (std::size_t l = 0; l < lemma_count; ++l) {
    consultation.choose_lemma(l);
    const std::string& display = consultation.view().cmbLema.text();
    LemmaLines lemma{display, {}, {}};
    for (const auto& entry : consultation.lemma_entries()) {
      if (entry.display == display) lemma.key = entry.key;
    }
    const std::size_t category_count = consultation.view().cmbKategoria.items.size();
    for (std::size_t c = 0; c < category_count; ++c) {
      consultation.choose_category(c);
      const auto& view = consultation.view();
      lemma.categories.push_back({view.cmbKategoria.text(), view.category_tooltip, view.lsbOrdainak.lines});
    }
    lemmas.push_back(std::move(lemma));
  }
  return lemmas;
}

void print_text(const std::vector<LemmaLines>& lemmas, std::ostream& out) {
  for (const LemmaLines& lemma : lemmas) {
    out << lemma.lemma << '\n';
    for (const CategoryLines& category : lemma.categories) {
      out << "  " << category.category;
      if (!category.name.empty()) out << " (" << category.name << ')';
      out << '\n';
      for (const auto& line : category.lines) out << "    " << line << '\n';
    }
  }
}

void print_json(const WordArguments& word, const std::vector<LemmaLines>& lemmas, std::ostream& out) {
  out << "{\"word\": " << json_string(word.word) << ", \"language\": " << word.language()
      << ", \"direction\": " << json_string(quorvane::core::lookup_direction(word.language())) << ", \"lemmas\": [";
  for (std::size_t l = 0; l < lemmas.size(); ++l) {
    out << (l ? ", " : "") << "{\"lemma\": " << json_string(lemmas[l].lemma)
        << ", \"key\": " << json_string(lemmas[l].key) << ", \"categories\": [";
    for (std::size_t c = 0; c < lemmas[l].categories.size(); ++c) {
      const CategoryLines& category = lemmas[l].categories[c];
      out << (c ? ", " : "") << "{\"category\": " << json_string(category.category)
          << ", \"name\": " << json_string(category.name) << ", \"lines\": [";
      for (std::size_t i = 0; i < category.lines.size(); ++i) out << (i ? ", " : "") << json_string(category.lines[i]);
      out << "]}";
    }
    out << "]}";
  }
  out << "]}\n";
}

// Consults one word as the window's typed-word lookup does and prints it;
// whether a lemma of it has an entry.
bool look_up_word(const WordArguments& word, quorvane::ui::Consultation& consultation, std::ostream& out) {
  consultation.consult_typed_word(word.word, word.basque);
  const bool found = !consultation.view().cmbLema.items.empty();
  const std::vector<std::string> not_found = found ? std::vector<std::string>{} : consultation.view().lsbOrdainak.lines;
  const std::vector<LemmaLines> lemmas = walk(consultation);
  if (word.json) {
    print_json(word, lemmas, out);
  } else if (found) {
    print_text(lemmas, out);
  } else {
    for (const auto& line : not_found) out << line << '\n';
  }
  return found;
}

}  // namespace

int run_lookup(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  WordArguments word;
  if (!parse_word_arguments(arguments, "lookup", kUsage, err, &word)) return kExitUsage;

  // The add-in's order: the lemmatizer, then the engine, then the tables;
  // only what the word's direction needs.
  LemmatizerSession lemmatizer(word.language());
  auto& dictionaries = quorvane::core::indizeak_instance();
  try {
    if (!dictionaries.load_direction(quorvane::core::lookup_direction(word.language()))) {
      err << "tolmeda: the dictionary engine could not load the dictionaries of " << quorvane::core::addin_folder()
          << '\n';
      return kExitFailure;
    }
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
    return kExitFailure;
  }
  quorvane::core::kategoriak_instance().Kargatu();

  quorvane::ui::Consultation consultation;
  int status = kExitSuccess;
  if (!word.batch) {
    status = look_up_word(word, consultation, out) ? kExitSuccess : kExitNotFound;
  } else {
    // Each result ends with an empty line: a result itself has none.
    status = run_batch(
        0, out, err,
        [&](std::string_view typed, std::ostream& o) {
          WordArguments one = word;
          one.word = typed;
          const bool found = look_up_word(one, consultation, o);
          if (!word.json) o << '\n';
          return found;
        },
        [&](std::size_t line, LineProblem problem, std::ostream& o) {
          print_refusal(line, problem, word.json, o);
          if (!word.json) o << '\n';
        });
  }

  quorvane::core::kategoriak_instance().deskargatu();
  try {
    dictionaries.deskargatu();
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
  }
  if (dictionaries.Kargatuak()) err << "tolmeda: the dictionary engine did not release the dictionaries\n";
  return status;
}

}  // namespace tolmeda::cli
