// tolmeda lookup [--eu|--fr] [--json] WORD|-
//
// Loads the lemmatizer and the dictionary direction of the word's language
// from the add-in's folder and prints what the consultation window lists for
// a typed word: each lemma found, its categories (with their full names) and,
// under each category, its lines with the window's separators; or the
// window's not-found line.  With "-", one word a line from standard input
// (batch.h); in text each word's result ends with an empty line.
//
// Without --eu or --fr the word is looked up as Basque, then, when Basque
// has no entry for it, as French.  With a direction that has no entry, a line
// says whether the other direction has one.  A word that has no entry in
// either gets up to five known words near it ("did you mean").  The other
// direction's lemmatizer and dictionary are loaded only when a word needs
// them.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/Kategoriak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/consult.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "addin/ui/consultation.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/record_json.h"
#include "cli/suggest.h"
#include "cli/word_command.h"
#include "platform/runtime_error.h"

namespace tolmeda::cli {
namespace {

// Walks the lists as a user would, choosing each lemma and each category,
// and appends what they show to `out`: as text (each lemma on its line, its
// categories under it indented by two spaces, their lines by four) or as the
// members of the JSON "lemmas" array.  An entry that is chosen already is
// not chosen again: the consultation chooses the first lemma, and choosing a
// lemma its first category, and choosing either again shows the same.  The
// structure of the records is read only for JSON, the one output that shows
// it.
void append_lemmas(quorvane::ui::Consultation& consultation, bool json, std::string& out) {
  using platform::append_json_string;
  const std::size_t lemma_count = consultation.view().cmbLema.items.size();
  for (std::size_t l = 0; l < lemma_count; ++l) {
    if (consultation.view().cmbLema.chosen != l) consultation.choose_lemma(l);
    const std::string& display = consultation.view().cmbLema.text();
    const quorvane::ui::LemmaEntry* entry = nullptr;
    for (const auto& e : consultation.lemma_entries()) {
      if (e.display == display) entry = &e;
    }
    if (json) {
      out += l ? ", {\"lemma\": " : "{\"lemma\": ";
      append_json_string(display, out);
      out += ", \"key\": ";
      append_json_string(entry != nullptr ? std::string_view(entry->key) : std::string_view(), out);
      out += ", \"categories\": [";
    } else {
      out += display;
      out += '\n';
    }
    const std::size_t category_count = consultation.view().cmbKategoria.items.size();
    for (std::size_t c = 0; c < category_count; ++c) {
      if (consultation.view().cmbKategoria.chosen != c) consultation.choose_category(c);
      const auto& view = consultation.view();
      const std::string& category = view.cmbKategoria.text();
      const std::string& name = view.category_tooltip;
      const std::vector<std::string>& lines = view.lsbOrdainak.lines;
      if (!json) {
        out += "  ";
        out += category;
        if (!name.empty()) {
          out += " (";
          out += name;
          out += ')';
        }
        out += '\n';
        for (const auto& line : lines) {
          out += "    ";
          out += line;
          out += '\n';
        }
        continue;
      }
      out += c ? ", {\"category\": " : "{\"category\": ";
      append_json_string(category, out);
      out += ", \"name\": ";
      append_json_string(name, out);
      out += ", \"lines\": [";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ", ";
        append_json_string(lines[i], out);
      }
      out += ']';
      if (entry != nullptr) {
        for (const auto& shown : entry->categories) {
          if (shown.text == category) append_category_structure(consultation.result(), shown, out);
        }
      }
      out += '}';
    }
    if (json) out += "]}";
  }
}

// One consultation in one direction, as the lists show it.  Kept from word
// to word of a batch, so that its buffers are reused.
struct Outcome {
  std::int32_t language = 0;
  bool found = false;
  std::string lemmas;  // append_lemmas' text
  std::vector<std::string> not_found;  // the not-found line, when nothing is found
};

void consult_in(std::string_view word, bool basque, bool json, quorvane::ui::Consultation& consultation,
                Outcome& outcome) {
  consultation.consult_typed_word(word, basque);
  outcome.language = basque ? quorvane::core::kBasqueLanguage : quorvane::core::kFrenchLanguage;
  outcome.found = !consultation.view().cmbLema.items.empty();
  outcome.not_found.clear();
  if (!outcome.found) outcome.not_found = consultation.view().lsbOrdainak.lines;
  outcome.lemmas.clear();
  append_lemmas(consultation, json, outcome.lemmas);
}

std::int32_t other_language(std::int32_t language) {
  return quorvane::core::is_basque(language) ? quorvane::core::kFrenchLanguage : quorvane::core::kBasqueLanguage;
}

std::string direction_name(std::int32_t language) {
  return message(quorvane::core::is_basque(language) ? Message::kBasqueToFrench : Message::kFrenchToBasque);
}

void append_direction_members(std::int32_t language, std::string& out) {
  out += "\"language\": ";
  out += std::to_string(language);
  out += ", \"direction\": ";
  platform::append_json_string(quorvane::core::lookup_direction(language), out);
  out += ", \"source\": \"";
  out += language_tag(language);
  out += "\", \"target\": \"";
  out += target_tag(language);
  out += '"';
}

void append_json(std::string_view word, const Outcome& outcome, const std::optional<std::int32_t>& other,
                 const Suggestions& suggestions, std::string& text) {
  using platform::append_json_string;
  text += "{\"word\": ";
  append_json_string(word, text);
  text += ", ";
  append_direction_members(outcome.language, text);
  text += outcome.found ? ", \"found\": true" : ", \"found\": false";
  text += ", \"lemmas\": [";
  text += outcome.lemmas;
  text += "], \"other_direction\": ";
  if (other) {
    text += '{';
    append_direction_members(*other, text);
    text += '}';
  } else {
    text += "null";
  }
  text += ", \"suggestions\": [";
  for (std::size_t i = 0; i < suggestions.words.size(); ++i) {
    const Suggestion& s = suggestions.words[i];
    text += i ? ", {\"word\": " : "{\"word\": ";
    append_json_string(s.word, text);
    text += ", \"form\": ";
    append_json_string(s.form, text);
    text += ", \"source\": \"";
    text += language_tag(s.language);
    text += "\", \"edits\": ";
    text += std::to_string(s.edits);
    text += ", \"readings\": ";
    text += std::to_string(s.readings);
    text += '}';
  }
  text += "]}\n";
}

// Words near `word` known to the lemmatizers of `languages` and to the
// dictionary: fewest edits first, then most readings, the first language
// first on a tie; at most kMaxSuggestions.
Suggestions near_known_words(const std::string& word, const std::vector<std::int32_t>& languages) {
  Suggestions all;
  for (const std::int32_t language : languages) {
    Suggestions one = suggest(word, language, [language](const std::string& near) {
      return quorvane::core::has_entry(near, language);
    });
    all.cut = all.cut || one.cut;
    for (Suggestion& s : one.words) all.words.push_back(std::move(s));
  }
  std::stable_sort(all.words.begin(), all.words.end(), [](const Suggestion& a, const Suggestion& b) {
    return a.edits != b.edits ? a.edits < b.edits : a.readings > b.readings;
  });
  if (all.words.size() > kMaxSuggestions) all.words.resize(kMaxSuggestions);
  return all;
}

// One line; each word is tagged with its language when both were searched.
void append_suggestions(const Suggestions& suggestions, bool tag_languages, std::string& out) {
  if (suggestions.words.empty()) return;
  std::string words;
  for (std::size_t i = 0; i < suggestions.words.size(); ++i) {
    const Suggestion& s = suggestions.words[i];
    words += (i ? ", " : "") + s.word;
    if (tag_languages) words += " (" + std::string(language_tag(s.language)) + ')';
  }
  out += message(Message::kDidYouMean, {words});
  out += '\n';
}

// The data of the direction that is not the word's, loaded the first time a
// word needs it.
class OtherDirection {
 public:
  OtherDirection(std::int32_t language, std::ostream& err) : language_(language), err_(err) {}

  // False, having said why, when its dictionary cannot be loaded.
  bool ready() {
    if (tried_) return loaded_;
    tried_ = true;
    lemmatizer_.emplace(language_);
    try {
      loaded_ = quorvane::core::indizeak_instance().load_direction(quorvane::core::lookup_direction(language_));
    } catch (const platform::RuntimeError& e) {
      err_ << "tolmeda: " << e.description() << '\n';
    }
    return loaded_;
  }

 private:
  std::int32_t language_;
  std::ostream& err_;
  bool tried_ = false;
  bool loaded_ = false;
  std::optional<LemmatizerSession> lemmatizer_;
};

// What the lookup of one word needs, kept from word to word of a batch so
// that its buffers are reused.
struct WordLookup {
  quorvane::ui::Consultation consultation;
  Outcome first;
  Outcome second;
};

// Looks one word up and appends its result to `text`; whether it was found.
bool look_up_word(const WordArguments& word, OtherDirection& other_data, WordLookup& state, std::string& text) {
  quorvane::ui::Consultation& consultation = state.consultation;
  // The chosen direction (Basque by default); without a choice, French when
  // Basque has no entry.
  const Outcome& first = state.first;
  consult_in(word.word, word.basque, word.json, consultation, state.first);
  const Outcome* shown = &first;
  std::optional<std::int32_t> other;  // the other direction, when only it has an entry
  if (!first.found && other_data.ready()) {
    const Outcome& second = state.second;
    consult_in(word.word, !word.basque, word.json, consultation, state.second);
    if (second.found && !word.direction_given) {
      shown = &second;
    } else if (second.found) {
      other = second.language;
    }
  }
  Suggestions suggestions;
  if (!shown->found && !other) {
    std::vector<std::int32_t> languages{first.language};
    if (!word.direction_given) languages.push_back(other_language(first.language));
    suggestions = near_known_words(word.word, languages);
  }

  if (word.json) {
    append_json(word.word, *shown, other, suggestions, text);
  } else if (shown->found) {
    if (shown->language != first.language) {
      text += message(Message::kShownFromOther, {direction_name(first.language), direction_name(shown->language)});
      text += '\n';
    }
    text += shown->lemmas;
  } else {
    for (const auto& line : first.not_found) {
      text += line;
      text += '\n';
    }
    if (other) {
      const std::string command =
          std::string("tolmeda lookup ") + (quorvane::core::is_basque(*other) ? "--eu " : "--fr ") + word.word;
      text += message(Message::kFoundInOther, {direction_name(*other), command});
      text += '\n';
    }
    append_suggestions(suggestions, !word.direction_given, text);
  }
  return shown->found;
}

}  // namespace

int run_lookup(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  WordArguments word;
  if (!parse_word_arguments(arguments, "lookup", err, &word)) return kExitUsage;

  // The add-in's order: the lemmatizer, then the engine, then the tables;
  // only what the word's direction needs.
  LemmatizerSession lemmatizer(word.language());
  auto& dictionaries = quorvane::core::indizeak_instance();
  try {
    if (!dictionaries.load_direction(quorvane::core::lookup_direction(word.language()))) {
      err << "tolmeda: " << message(Message::kEngineNotLoaded, {quorvane::core::addin_folder()}) << '\n';
      return kExitFailure;
    }
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
    return kExitFailure;
  }
  quorvane::core::kategoriak_instance().Kargatu();

  int status = kExitSuccess;
  {
    OtherDirection other(other_language(word.language()), err);
    // Each word's result is made whole, then written at once.
    std::string text;
    WordLookup state;
    if (!word.batch) {
      status = look_up_word(word, other, state, text) ? kExitSuccess : kExitNotFound;
      out << text;
    } else {
      WordArguments one = word;
      // Each result ends with an empty line: a result itself has none.
      status = run_batch(
          0, out, err,
          [&](std::string_view typed, std::ostream& o) {
            one.word = typed;
            text.clear();
            const bool found = look_up_word(one, other, state, text);
            if (!word.json) text += '\n';
            o.write(text.data(), static_cast<std::streamsize>(text.size()));
            return found;
          },
          [&](std::size_t line, LineProblem problem, std::ostream& o) {
            print_refusal(line, problem, word.json, o);
            if (!word.json) o << '\n';
          });
    }
  }

  quorvane::core::kategoriak_instance().deskargatu();
  try {
    dictionaries.deskargatu();
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
  }
  if (dictionaries.Kargatuak()) err << "tolmeda: " << message(Message::kEngineNotReleased) << '\n';
  return status;
}

}  // namespace tolmeda::cli
