// tolmeda headwords [--eu|--fr] [--limit N] [--json] PREFIX
//
// Lists the headwords of one direction of the dictionary (--eu, the default:
// Basque to French; --fr: French to Basque) that start with PREFIX, letter
// case and accents aside, in dictionary order (headword_search.h), found in
// the engine's sorted index.  At most N are printed (default 50, 0: all); how
// many more there are goes to the error stream.  With --json the output is
// one object: {"prefix": PREFIX, "source": TAG, "target": TAG, "headwords":
// [the ones printed], "total": how many start with PREFIX}.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/globals.h"
#include "addin/core/indizeak.h"
#include "cli/commands.h"
#include "cli/headword_search.h"
#include "cli/help.h"
#include "cli/messages.h"
#include "cli/record_json.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

constexpr std::size_t kDefaultLimit = 50;

// The engine's headword index (libmenkarot's sarrerak_bilatu and
// sarrera_lortu): a count of keys with a prefix and the first one's
// position; the key, a TAB and the headword of one position.
using SarrerakBilatu = std::int32_t(const char* prefix, const char* direction, std::int32_t* first);
using SarreraLortu = std::int32_t(std::int32_t position, const char* direction, char* buffer);

struct HeadwordArguments {
  bool basque = true;
  std::size_t limit = kDefaultLimit;
  bool json = false;
  std::string prefix;
};

bool well_formed_utf8(std::string_view text) {
  for (platform::Utf8Reader r(text); !r.done();) {
    if (r.next() == platform::kInvalidCodePoint) return false;
  }
  return true;
}

int usage(std::ostream& err, const std::string& why) {
  err << "tolmeda headwords: " << why << '\n' << usage_line("headwords");
  return kExitUsage;
}

// Reads the arguments; on bad usage returns its exit status.
std::optional<int> parse(const Arguments& arguments, std::ostream& err, HeadwordArguments* parsed) {
  int directions = 0, prefixes = 0;
  bool options_done = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && (a == "--eu" || a == "--fr")) {
      parsed->basque = a == "--eu";
      ++directions;
    } else if (!options_done && a == "--json") {
      parsed->json = true;
    } else if (!options_done && a == "--limit") {
      if (i + 1 == arguments.size()) return usage(err, message(Message::kOptionNeedsValue, {a}));
      const std::string& value = arguments[++i];
      const char* end = value.data() + value.size();
      const auto [p, ec] = std::from_chars(value.data(), end, parsed->limit);
      if (value.empty() || ec != std::errc() || p != end) return usage(err, message(Message::kBadLimit, {value}));
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      return usage(err, message(Message::kUnknownOption, {a}));
    } else {
      parsed->prefix = a;
      ++prefixes;
    }
  }
  if (directions > 1) return usage(err, message(Message::kBothDirections));
  if (prefixes != 1) return usage(err, message(Message::kOnePrefix));
  if (!well_formed_utf8(parsed->prefix)) return usage(err, message(Message::kPrefixNotUtf8));
  return std::nullopt;
}

// The engine's entries in `ranges`, in dictionary order.
std::vector<Headword> read_headwords(const std::vector<EntryRange>& ranges, const char* direction,
                                     SarreraLortu* sarrera_lortu) {
  std::vector<Headword> headwords;
  std::array<char, quorvane::core::kResultBufferSize> buffer;
  for (const EntryRange& range : ranges) {
    for (std::size_t position = range.first; position < range.first + range.count; ++position) {
      buffer.fill('\0');
      const std::int32_t n = sarrera_lortu(static_cast<std::int32_t>(position), direction, buffer.data());
      if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) continue;
      const std::string_view answer(buffer.data(), static_cast<std::size_t>(n));
      const auto tab = answer.find('\t');
      if (tab == std::string_view::npos) continue;
      headwords.push_back(make_headword(answer.substr(0, tab), answer.substr(tab + 1)));
    }
  }
  std::sort(headwords.begin(), headwords.end(), dictionary_order);
  return headwords;
}

void print_json(const HeadwordArguments& parsed, const std::vector<Headword>& headwords, std::size_t shown,
                std::ostream& out) {
  const std::int32_t language = parsed.basque ? quorvane::core::kBasqueLanguage : quorvane::core::kFrenchLanguage;
  std::string json = "{\"prefix\": ";
  platform::append_json_string(parsed.prefix, json);
  json += ", \"source\": \"";
  json += language_tag(language);
  json += "\", \"target\": \"";
  json += target_tag(language);
  json += "\", \"headwords\": [";
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) json += ", ";
    platform::append_json_string(headwords[i].headword, json);
  }
  json += "], \"total\": " + std::to_string(headwords.size()) + "}\n";
  out << json;
}

}  // namespace

int run_headwords(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  HeadwordArguments parsed;
  if (const auto status = parse(arguments, err, &parsed)) return *status;
  std::string prefix = parsed.prefix;
  quorvane::core::normalize_apostrophes(prefix);

  auto& dictionaries = quorvane::core::indizeak_instance();
  std::vector<Headword> headwords;
  try {
    dictionaries.Kargatu();
    if (!dictionaries.Kargatuak()) {
      err << "tolmeda: " << message(Message::kEngineNotLoaded, {quorvane::core::addin_folder()}) << '\n';
      return kExitFailure;
    }
    // The same library the add-in's binding loaded, so the same loaded data.
    quorvane::core::SiblingLibrary engine(quorvane::core::kEngineLibrary);
    auto* sarrerak_bilatu = engine.get().entry<SarrerakBilatu>("sarrerak_bilatu");
    auto* sarrera_lortu = engine.get().entry<SarreraLortu>("sarrera_lortu");
    const char* direction = parsed.basque ? "1" : "2";
    const auto search = [&](std::string_view key_prefix) {
      const std::string terminated(key_prefix);
      std::int32_t first = 0;
      const std::int32_t count = sarrerak_bilatu(terminated.c_str(), direction, &first);
      return count > 0 && first >= 0 ? EntryRange{static_cast<std::size_t>(first), static_cast<std::size_t>(count)}
                                     : EntryRange{};
    };
    headwords = read_headwords(find_prefix_ranges(prefix, search), direction, sarrera_lortu);
    dictionaries.deskargatu();
  } catch (const platform::RuntimeError& e) {
    err << "tolmeda: " << e.description() << '\n';
    return kExitFailure;
  }
  if (dictionaries.Kargatuak()) err << "tolmeda: " << message(Message::kEngineNotReleased) << '\n';

  const std::size_t shown = parsed.limit == 0 ? headwords.size() : std::min(parsed.limit, headwords.size());
  if (parsed.json) {
    print_json(parsed, headwords, shown, out);
  } else {
    for (std::size_t i = 0; i < shown; ++i) out << headwords[i].headword << '\n';
  }
  if (headwords.empty()) {
    err << message(Message::kNoHeadword, {parsed.prefix}) << '\n';
    return kExitNotFound;
  }
  if (shown < headwords.size()) {
    out.flush();
    err << message(Message::kMoreHeadwords, {std::to_string(headwords.size() - shown)}) << '\n';
  }
  return kExitSuccess;
}

}  // namespace tolmeda::cli
