/*
 * Turns the compiler's command line into an Options record. parse_options walks the arguments
 * once. Words that do not start with '-', a lone "-", and everything after "--" become inputs.
 * Long options may carry "=value"; any other option that takes a value uses the next argument.
 * Every property passes through add_property, which rejects empty and repeated names and keeps the
 * given order. After the loop, --help skips the final checks; otherwise an output and at least one
 * input are required, and SOURCE_DATE_EPOCH, when set, must parse into the file date range.
 */
#include "tools/fstc/options.h"

#include <charconv>
#include <ctime>

#include "fst/format.h"

namespace tolmeda::fstc {
namespace {

using vastrel::fst::Layout;
using vastrel::fst::PropertyValue;

// --blocking-symbols stores its list under this name, and add_named_property refuses it, so its
// value can only come from split_spaces.
constexpr std::string_view kBlockingSymbols = "BLOCKING-SYMBOLS";
// The reader gives this property a meaning of its own and wants a sequence.
constexpr std::string_view kSavedSigma = "SAVED-SIGMA";
using vastrel::fst::format::kEarliestFileTime;
using vastrel::fst::format::kLatestFileTime;

// from_chars rejects a leading '+', so it is dropped first, while '-' is parsed by from_chars
// itself. The whole text must be consumed: "12x", "" and "+" all fail, and so does a value outside
// int64 (ec is result_out_of_range).
bool parse_integer(std::string_view text, std::int64_t* value) {
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Matching is exact and case-sensitive; on no match *layout keeps its previous value.
bool parse_layout(std::string_view name, Layout* layout) {
  static constexpr std::pair<std::string_view, Layout> kLayouts[] = {
      {"standard", Layout::kStandard}, {"compact0", Layout::kCompact0}, {"compact1", Layout::kCompact1},
      {"compact2", Layout::kCompact2}, {"compact3", Layout::kCompact3}, {"compact4", Layout::kCompact4},
  };
  for (const auto& [known, value] : kLayouts) {
    if (name == known) {
      *layout = value;
      return true;
    }
  }
  return false;
}

// Only spaces and tabs separate names, and runs of them count as one, so "  a\tb  " gives {"a",
// "b"}. Empty or all-blank text gives an empty list.
std::vector<std::string> split_spaces(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t begin = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > begin) out.emplace_back(text.substr(begin, i - begin));
  }
  return out;
}

// Compares names exactly against every stored one; on failure the list is left unchanged. This
// check is what makes a second --blocking-symbols an error.
bool add_property(Options* options, std::string name, PropertyValue value, std::string* error) {
  if (name.empty()) {
    *error = "empty property name";
    return false;
  }
  for (const auto& [known, unused] : options->properties) {
    if (known == name) {
      *error = "property " + name + " given twice";
      return false;
    }
  }
  options->properties.emplace_back(std::move(name), std::move(value));
  return true;
}

// NAME=VALUE of --property and --int-property.
bool add_named_property(Options* options, std::string_view argument, bool integer, std::string* error) {
  // Splits at the first '=', so the value may itself contain '=': "A=b=c" gives name "A" and value
  // "b=c". "=x" yields an empty name, which add_property rejects; an empty value is kept for a
  // string but fails integer parsing.
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) {
    *error = "property \"" + std::string(argument) + "\" has no '=' (write NAME=VALUE)";
    return false;
  }
  const std::string name(argument.substr(0, equals));
  const std::string_view text = argument.substr(equals + 1);
  // Both reserved names are refused before the value is looked at, so the error names the real
  // cause.
  if (name == kBlockingSymbols) {
    *error = "the property BLOCKING-SYMBOLS is a list: give it with --blocking-symbols";
    return false;
  }
  if (name == kSavedSigma) {
    *error = "the property SAVED-SIGMA cannot be set: the reader takes it for the symbol set";
    return false;
  }
  PropertyValue value;
  if (integer) {
    std::int64_t number = 0;
    if (!parse_integer(text, &number)) {
      *error = "property " + name + ": \"" + std::string(text) + "\" is not an integer";
      return false;
    }
    // A larger value would read back as another one.
    constexpr auto kLargest = static_cast<std::int64_t>(vastrel::fst::format::kNumberCeiling - 1);
    // The allowed range is symmetric, so both -kLargest and kLargest are accepted.
    if (number < -kLargest || number > kLargest) {
      *error = "property " + name + ": " + std::string(text) + " is beyond the file's numbers (at most " +
               std::to_string(kLargest) + " either way)";
      return false;
    }
    value.value = number;
  } else {
    value.value = std::string(text);
  }
  return add_property(options, name, std::move(value), error);
}

}  // namespace

const char kUsage[] =
    "usage: tolmeda-fstc [OPTION]... -o OUTPUT INPUT...\n"
    "Compiles lists of string pairs into a transducer file.\n"
    "\n"
    "Each INPUT (\"-\" for the standard input) holds one pair a line, Windows-1252:\n"
    "the upper side, a TAB, the lower side.  \"{name}\" is one symbol; \\{ \\} \\\\ are\n"
    "the characters themselves.\n"
    "\n"
    "  -o, --output FILE           the transducer file to write\n"
    "      --layout KIND           standard (the default), compact0, compact1,\n"
    "                              compact2, compact3 or compact4\n"
    "      --sort                  arcs in the order of their labels instead of the\n"
    "                              order of the pairs\n"
    "      --align left|identity|split\n"
    "                              left: symbol by symbol, the shorter side padded at\n"
    "                              its end (the default); identity: equal symbols\n"
    "                              lined up; split: the shared prefix, then the rest\n"
    "                              of the upper side, then of the lower\n"
    "      --blocking-symbols LIST the BLOCKING-SYMBOLS property: names separated by\n"
    "                              spaces\n"
    "      --property NAME=VALUE   a property with a string value\n"
    "      --int-property NAME=N   a property with an integer value\n"
    "  -v, --verbose               counts on the standard error stream\n"
    "  -h, --help                  this text\n"
    "\n"
    "SOURCE_DATE_EPOCH (seconds since 1970), when set, is the file date; otherwise\n"
    "the present moment is.\n";

bool parse_options(const std::vector<std::string_view>& args, const char* source_date_epoch,
                   Options* options, std::string* error) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // After "--", even "-o" or "--help" is taken as an input file name.
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      options->inputs.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // "--name=value" or "--name value"
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    // Only long options are split at '=': "-o=x" keeps the name "-o=x" and ends as an unknown
    // option. "--layout=compact2" gives name "--layout" with value "compact2".
    if (arg.starts_with("--")) {
      if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
        name = arg.substr(0, equals);
        inline_value = arg.substr(equals + 1);
      }
    }
    // Taking the next argument advances i, so the loop does not see it again. That argument is
    // taken as it is, even when it starts with '-': "-o -v" writes to a file named "-v".
    auto value = [&](std::string_view* out) {
      if (inline_value) {
        *out = *inline_value;
        return true;
      }
      if (i + 1 == args.size()) {
        *error = "option " + std::string(name) + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    // Rejects "--help=x" and the like; a separate next argument is never consumed by a flag.
    auto no_value = [&]() {
      if (!inline_value) return true;
      *error = "option " + std::string(name) + " takes no value";
      return false;
    };
    std::string_view text;
    if (name == "-h" || name == "--help") {
      if (!no_value()) return false;
      options->help = true;
    } else if (name == "-v" || name == "--verbose") {
      if (!no_value()) return false;
      options->verbose = true;
    } else if (name == "--sort") {
      if (!no_value()) return false;
      options->compile.arc_order = ArcOrder::kByLabel;
    } else if (name == "-o" || name == "--output") {
      // A repeated -o, --layout or --align overwrites the earlier value; only properties refuse
      // repeats.
      if (!value(&text)) return false;
      // Also catches "--output=", whose inline value is empty.
      if (text.empty()) {
        *error = "empty output file name";
        return false;
      }
      options->output = std::string(text);
    } else if (name == "--layout") {
      if (!value(&text)) return false;
      if (!parse_layout(text, &options->layout)) {
        *error = "unknown layout \"" + std::string(text) +
                 "\" (standard, compact0, compact1, compact2, compact3 or compact4)";
        return false;
      }
    } else if (name == "--align") {
      if (!value(&text)) return false;
      if (text == "left") {
        options->compile.alignment = Alignment::kLeft;
      } else if (text == "split") {
        options->compile.alignment = Alignment::kSplit;
      } else if (text == "identity") {
        options->compile.alignment = Alignment::kIdentity;
      } else {
        *error = "unknown alignment \"" + std::string(text) + "\" (left, split or identity)";
        return false;
      }
    } else if (name == "--blocking-symbols") {
      if (!value(&text)) return false;
      // An empty or all-blank list still adds the property, with no names.
      if (!add_property(options, std::string(kBlockingSymbols), PropertyValue{split_spaces(text)}, error)) {
        return false;
      }
    } else if (name == "--property" || name == "--int-property") {
      if (!value(&text)) return false;
      if (!add_named_property(options, text, name == "--int-property", error)) return false;
    } else {
      *error = "unknown option " + std::string(name);
      return false;
    }
  }
  // Help returns before output, inputs and SOURCE_DATE_EPOCH are checked, but errors in earlier
  // arguments have already returned false.
  if (options->help) return true;
  if (options->output.empty()) {
    *error = "no output file (give -o FILE)";
    return false;
  }
  if (options->inputs.empty()) {
    *error = "no input file (give one or more files, or - for the standard input)";
    return false;
  }
  // When the variable is unset, file_time stays empty, meaning the present moment. When it is set,
  // it must be a whole integer within the format's file time bounds.
  if (source_date_epoch != nullptr) {
    std::int64_t seconds = 0;
    if (!parse_integer(source_date_epoch, &seconds) || seconds < kEarliestFileTime ||
        seconds > kLatestFileTime) {
      *error = "SOURCE_DATE_EPOCH=\"" + std::string(source_date_epoch) +
               "\" is not a file date: seconds since 1970, from 2 March 1990 to 7 February 2106";
      return false;
    }
    options->file_time = seconds;
  }
  return true;
}

}  // namespace tolmeda::fstc
