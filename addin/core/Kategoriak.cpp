/*
 * Builds the two abbreviation-to-name maps from tables in the code and hands them out through one
 * shared instance. Kargatu replaces any maps held with fresh ones, and deskargatu drops them. Both
 * accessors fall back to one static empty map, so callers always get a valid map, in any order of
 * calls. Rows enter each map in table order.
 */
#include "addin/core/Kategoriak.h"

#include <array>
#include <string_view>
#include <utility>

namespace quorvane::core {
namespace {

using Row = std::pair<std::string_view, std::string_view>;

// The array size is written by hand: with fewer rows, the remaining elements would be empty pairs
// that make_map still adds, and with more rows the code does not compile.
constexpr std::array<Row, 26> kBasqueCategories = {{
    {"adb.", "adberbioa"},
    {"adj.", "adjetiboa"},
    {"banatz.", "banatzailea"},
    {"da ad.", "da aditza"},
    {"da/du ad.", "da/du aditza"},
    {"da/du/zaio ad.", "da/du/zaio aditza"},
    {"da/zaio ad.", "da/zaio aditza"},
    {"det.", "determinatzailea"},
    {"du ad.", "du aditza"},
    {"du/zaio ad.", "du/zaio aditza"},
    {"erak.", "erakuslea"},
    {"gald.", "galdetzailea"},
    {"interj.", "interjekzioa"},
    {"iz.", "izena"},
    {"izlag.", "izenlaguna"},
    {"izond.", "izenondoa"},
    {"izord.", "izenordaina"},
    {"junt.", "juntagailua"},
    {"lok.", "lokailua"},
    {"mend.", "menderagailua"},
    {"ord.", "zenbaki ordinala"},
    {"partik.", "partikula"},
    {"postp.", "postposizioa"},
    {"zaio ad.", "zaio aditza"},
    {"zenbtz. zehazt.", "zenbatzaile zehaztua"},
    {"zenbtz. zehaztgb.", "zenbatzaile zehaztugabea"},
}};

// The names are the system's own texts, spelling included ("démostratif").
constexpr std::array<Row, 57> kFrenchCategories = {{
    {"adj.", "adjectif"},
    {"adj. dém.", "adjectif démostratif"},
    {"adj. indéf.", "adjectif indéfini"},
    {"adj. interr.", "adjectif interrogatif"},
    {"adj. inv.", "adjectif invariable"},
    {"adj. num.", "adjectif numéral"},
    {"adj. poss.", "adjectif possessif"},
    {"adj. num./n.", "adjectif numéral et nom"},
    {"adj. num./nm.", "adjectif numéral et nom masculin"},
    {"adj./nm.", "adjectif et nom masculin"},
    {"adj./nf.", "adjectif et nom féminin"},
    {"adj./adv.", "adjectif et adverbe"},
    {"adj./n.", "adjectif et nom"},
    {"adj./nm. inv.", "adjectif et nom masculin invariable"},
    {"adj./pron.", "adjectif et pronom"},
    {"adv.", "adverbe"},
    {"adv./nm.", "adverbe et nom masculin"},
    {"adv./prép.", "adverbe et préposition"},
    {"art. déf.", "article défini"},
    {"art. dét.", "article déterminé"},
    {"art. indéf.", "article indéfini"},
    {"art. part.", "article partitif"},
    {"art. déf./pron.", "article défini et pronom"},
    {"compar.", "comparatif"},
    {"conj.", "conjonction"},
    {"interj.", "interjection"},
    {"loc.", "locution"},
    {"loc. adv.", "locution adverbiale"},
    {"loc. conj.", "locution conjonctive"},
    {"loc. prép.", "locution prépositive"},
    {"n.", "nom"},
    {"n. inv.", "nom invariable"},
    {"n. pr.", "nom propre"},
    {"nf.", "nom féminin"},
    {"nf. inv.", "nom féminin invariable"},
    {"nm.", "nom masculin"},
    {"nm. inv.", "nom masculin invariable"},
    {"prép.", "préposition"},
    {"pron.", "pronom"},
    {"pron. dém.", "pronom démostratif"},
    {"pron. indéf.", "pronom indéfini"},
    {"pron. interr.", "pronom interrogatif"},
    {"pron. pers.", "pronom personnel"},
    {"pron. poss.", "pronom possessif"},
    {"pron. récipr.", "pronom réciproque"},
    {"pron. réfléch.", "pronom réfléchi"},
    {"pron. rel.", "pronom relatif"},
    {"v. impers.", "verbe impersonnel"},
    {"v. aux./vt.", "verbe auxiliaire et verbe transitif"},
    {"vi./vpr.", "verbe intransitif et verbe pronominal"},
    {"vi./vpr./vt.", "verbe intransitif, verbe pronominal et verbe transitif"},
    {"vi./vt.", "verbe intransitif et verbe transitif"},
    {"vi.", "verbe intransitif"},
    {"vpr.", "verbe pronominal"},
    {"vpr./vt.", "verbe pronominal et verbe transitif"},
    {"vt./v. impers.", "verbe transitif et verbe impersonnel"},
    {"vt.", "verbe transitif"},
}};

// One template serves both tables; each string_view is turned into a std::string explicitly,
// because it does not convert implicitly.
template <std::size_t N>
std::unique_ptr<platform::OrderedMap> make_map(const std::array<Row, N>& rows) {
  auto map = std::make_unique<platform::OrderedMap>();
  for (const auto& [abbreviation, name] : rows) map->add(std::string(abbreviation), std::string(name));
  return map;
}

const platform::OrderedMap& or_empty(const std::unique_ptr<platform::OrderedMap>& map) {
  // A function-local static, built once on first use and shared by both accessors, so the
  // reference returned stays valid for the whole program.
  static const platform::OrderedMap kEmpty;
  return map ? *map : kEmpty;
}

}  // namespace

// Calling this again destroys the earlier maps, so references taken from kategoriak1 or
// kategoriak2 before the call no longer refer to live maps.
void Kategoriak::Kargatu() {
  basque_ = make_map(kBasqueCategories);
  french_ = make_map(kFrenchCategories);
}

// After this call, both accessors give the empty map until Kargatu runs again.
void Kategoriak::deskargatu() {
  basque_.reset();
  french_.reset();
}

const platform::OrderedMap& Kategoriak::kategoriak1() const { return or_empty(basque_); }
const platform::OrderedMap& Kategoriak::kategoriak2() const { return or_empty(french_); }

// A function-local static, built on first call; it holds no maps until Kargatu runs.
Kategoriak& kategoriak_instance() {
  static Kategoriak instance;
  return instance;
}

}  // namespace quorvane::core
