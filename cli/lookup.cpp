// tolmeda lookup [--eu|--fr] LEMMA
//
// Loads the dictionary engine from the add-in's folder and prints what the
// consultation window lists for a typed lemma: each lemma found, its
// categories (with their full names) and, under each category, its lines with
// the window's separators.  Until the lemmatizers are bound, the only
// candidate is the lemma itself in the letter code.
#include <ostream>

#include "addin/core/Kategoriak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/indizeak.h"
#include "addin/ui/consultation.h"
#include "cli/commands.h"
#include "platform/runtime_error.h"

namespace tolmeda::cli {
namespace {

constexpr char kUsage[] = "usage: tolmeda lookup [--eu|--fr] LEMMA\n";

// Walks the lists as a user would, choosing each lemma and each category.
void print_results(quorvane::ui::Consultation& consultation, std::ostream& out) {
  const std::size_t lemmas = consultation.view().cmbLema.items.size();
  for (std::size_t l = 0; l < lemmas; ++l) {
    consultation.choose_lemma(l);
    out << consultation.view().cmbLema.text() << '\n';
    const std::size_t categories = consultation.view().cmbKategoria.items.size();
    for (std::size_t c = 0; c < categories; ++c) {
      consultation.choose_category(c);
      const auto& view = consultation.view();
      out << "  " << view.cmbKategoria.text();
      if (!view.category_tooltip.empty()) out << " (" << view.category_tooltip << ')';
      out << '\n';
      for (const auto& line : view.lsbOrdainak.lines) out << "    " << line << '\n';
    }
  }
}

}  // namespace

int run_lookup(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  bool basque = true;
  int directions = 0;
  std::string lemma;
  int words = 0;
  bool options_done = false;
  for (const auto& argument : arguments) {
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && (argument == "--eu" || argument == "--fr")) {
      basque = argument == "--eu";
      ++directions;
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      err << "tolmeda lookup: unknown option " << argument << '\n' << kUsage;
      return kExitUsage;
    } else {
      lemma = argument;
      ++words;
    }
  }
  if (directions > 1 || words != 1 || lemma.empty()) {
    err << kUsage;
    return kExitUsage;
  }

  auto& dictionaries = quorvane::core::indizeak_instance();
  try {
    dictionaries.Kargatu();
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
    return kExitFailure;
  }
  if (!dictionaries.Kargatuak()) {
    err << "tolmeda: the dictionary engine could not load the dictionaries of " << quorvane::core::addin_folder()
        << '\n';
    return kExitFailure;
  }
  quorvane::core::kategoriak_instance().Kargatu();

  quorvane::ui::Consultation consultation;
  consultation.consult_typed_word(lemma, basque);
  const bool found = !consultation.view().cmbLema.items.empty();
  if (found) {
    print_results(consultation, out);
  } else {
    for (const auto& line : consultation.view().lsbOrdainak.lines) out << line << '\n';
  }

  quorvane::core::kategoriak_instance().deskargatu();
  try {
    dictionaries.deskargatu();
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
  }
  if (dictionaries.Kargatuak()) err << "tolmeda: the dictionary engine did not release the dictionaries\n";
  return found ? kExitSuccess : kExitNotFound;
}

}  // namespace tolmeda::cli
