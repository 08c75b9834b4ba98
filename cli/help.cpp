/*
 * Builds the program's help texts from the command, option and exit-status tables: the one-line
 * usage, the --help screens of the program and of each command, a roff manual page and a bash
 * completion script. Every output walks the same tables (kCommands, kProgramOptions, kHelpOption,
 * kProgramStatuses), so an option added to a table shows up in the help, the manual and the
 * completion together. Each Text holds a Basque and a French string and goes through text() before
 * it is printed.
 */
#include "cli/help.h"

#include <algorithm>
#include <ostream>

#include "platform/text.h"

namespace tolmeda::cli {
namespace {

// The manual's synopsis drops the first word of this text, because the program options that take a
// value are listed one by one there.
constexpr Text kProgramSynopsis = {"[AUKERAK] AGINDUA [ARGUMENTUAK]", "[OPTIONS] COMMANDE [ARGUMENTS]"};
// No final full stop here: the program help adds one, and the manual's name line uses the text as
// it is. Literals are split after a byte escape so that a following letter such as "a", itself a
// hex digit, is not read as part of the escape.
constexpr Text kProgramSummary = {"Euskara-frantsesa / frantsesa-euskara hiztegia, gehigarriaren datuekin",
                                  "Dictionnaire basque-fran\xC3\xA7" "ais / fran\xC3\xA7" "ais-basque, avec les "
                                  "donn\xC3\xA9" "es du compl\xC3\xA9ment"};

// A summary written as a sentence: its first letter a capital, a full stop.
std::string sentence(const char* summary) {
  std::string out;
  platform::Utf8Reader reader(summary);
  // The first code point is decoded, not the first byte, so a multi-byte first letter is
  // capitalised whole; the rest is appended from the reader's byte position, so "lists entries"
  // becomes "Lists entries.".
  platform::append_utf8(out, platform::to_upper(reader.next()));
  return out + (summary + reader.position()) + ".";
}

std::string option_label(const Option& option) {
  std::string label = option.name;
  // For example, an option "--limit" whose value_name reads "N" gets the label "--limit N".
  if (option.value != ValueKind::kNone) label += std::string(" ") + text(option.value_name);
  return label;
}

// Options in two columns, the descriptions lined up.
void print_options(std::span<const Option> options, bool with_help, std::ostream& out) {
  std::size_t width = 0;
  // Runs f over the given options and then, for command help, over kHelpOption, so both passes
  // below see the same list in the same order.
  const auto each = [&](auto&& f) {
    for (const Option& o : options) f(o);
    if (with_help) f(kHelpOption);
  };
  each([&](const Option& o) { width = std::max(width, option_label(o).size()); });
  each([&](const Option& o) {
    const std::string label = option_label(o);
    // Each description starts two spaces past the longest label: with labels "--json" and "--limit
    // N", the width is 9 and "--json" is followed by 9 - 6 + 2 = 5 spaces.
    out << "  " << label << std::string(width - label.size() + 2, ' ') << text(o.description) << '\n';
  });
}

void print_statuses(std::span<const ExitStatus> statuses, std::ostream& out) {
  // Codes and meanings are printed without column alignment.
  out << message(Message::kExitStatus) << '\n';
  for (const ExitStatus& s : statuses) out << "  " << s.code << "  " << text(s.meaning) << '\n';
}

// Text set in roff: a backslash and a minus written as such, and a line that
// would start with a control character kept as text.
std::string roff(std::string_view plain) {
  std::string out;
  for (char c : plain) {
    if (c == '\\') {
      // In roff "\e" prints a backslash, while a bare backslash would start an escape sequence.
      out += "\\e";
    } else if (c == '-') {
      // "\-" sets a true minus, so option names copied from the page keep their hyphens.
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line starting with "." or "'" would be read as a request; the zero-width "\&" keeps it as
  // text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string roff_option(const Option& option) {
  // The name is set in bold and the value name in italic, each closed by "\fR" so the font returns
  // to roman.
  std::string out = "\\fB" + roff(option.name) + "\\fR";
  if (option.value != ValueKind::kNone) out += " \\fI" + roff(text(option.value_name)) + "\\fR";
  return out;
}

void roff_options(std::span<const Option> options, std::string& out) {
  // ".TP" makes the next line the tag and the line after it the indented body.
  for (const Option& o : options) out += ".TP\n" + roff_option(o) + "\n" + roff(text(o.description)) + "\n";
}

void roff_statuses(std::span<const ExitStatus> statuses, std::string& out) {
  for (const ExitStatus& s : statuses) out += ".TP\n" + std::to_string(s.code) + "\n" + roff(text(s.meaning)) + "\n";
}

struct ManualTexts {
  Text name, synopsis, description, options, commands, exit_status, environment, section;
};

// These headings go into ".SH" lines and the ".TH" line without roff(), so they must hold no
// backslash and start with no dot; the last one fills the manual-title field of ".TH".
constexpr ManualTexts kManual = {
    {"IZENA", "NOM"},
    {"SINOPSIA", "SYNOPSIS"},
    {"AZALPENA", "DESCRIPTION"},
    {"AUKERAK", "OPTIONS"},
    {"AGINDUAK", "COMMANDES"},
    {"IRTEERA-EGOERA", "CODE DE SORTIE"},
    {"INGURUNEA", "ENVIRONNEMENT"},
    {"Erabiltzailearen aginduak", "Commandes utilisateur"},
};

constexpr Text kManualDescription = {
    "Gehigarriaren karpetako lematizatzaileekin eta hiztegi-motorrarekin, hitz baten lemak eta hiztegiko "
    "sarrera erakusten ditu, kontsulta-leihoak bezala; hiztegiko sarrerak zerrendatzen ditu; eta gehigarria "
    "memoriako ostalarian, mahaigaineko ostalarian edo LibreOffice Writer-en erabiltzeko prestatzen du. "
    "Agindu bakoitzak --help aukera du.",
    "Avec les lemmatiseurs et le moteur de dictionnaire du dossier du compl\xC3\xA9ment, donne les lemmes d'un "
    "mot et son article comme la fen\xC3\xAA" "tre de consultation les montre ; liste les entr\xC3\xA9" "es du "
    "dictionnaire ; et pr\xC3\xA9pare le compl\xC3\xA9ment pour l'h\xC3\xB4te en m\xC3\xA9moire, l'h\xC3\xB4te "
    "de bureau ou LibreOffice Writer. Chaque commande accepte --help."};

struct EnvironmentVariable {
  const char* name;
  Text meaning;
};

// The last row names three variables in one tag, since any of them sets the language.
constexpr EnvironmentVariable kEnvironment[] = {
    {"TOLMEDA_ADDIN_DIR", {"gehigarriaren karpeta, --addin-dir ematen ez denean",
                           "le dossier du compl\xC3\xA9ment quand --addin-dir n'est pas donn\xC3\xA9"}},
    {"TOLMEDA_REGISTRY", {"register aginduaren erregistro-fitxategi lehenetsia",
                          "le fichier de registre par d\xC3\xA9" "faut de la commande register"}},
    {"LC_ALL, LC_MESSAGES, LANG", {"mezuen hizkuntza, --ui ematen ez denean: fr edo fr_* frantsesa, gainerakoak euskara",
                                   "la langue des messages quand --ui n'est pas donn\xC3\xA9 : fr ou fr_* le "
                                   "fran\xC3\xA7" "ais, le reste le basque"}},
};

// The words of the completion for `options`, separated by spaces.
std::string option_words(std::span<const Option> options) {
  std::string words;
  // Space-separated words, as "compgen -W" takes them.
  for (const Option& o : options) words += std::string(words.empty() ? "" : " ") + o.name;
  return words;
}

// A bash "case" pattern list of the options that take a value of `kind`.
std::string options_taking(std::span<const Option> options, ValueKind kind) {
  // Options of `kind` joined by "|", such as "-a|-b"; with none of that kind the result is empty,
  // and callers test for that before emitting a case arm.
  std::string pattern;
  for (const Option& o : options) {
    if (o.value == kind) pattern += std::string(pattern.empty() ? "" : "|") + o.name;
  }
  return pattern;
}

}  // namespace

const Command* find_command(std::string_view name) {
  // A linear search of kCommands; an unknown name gives nullptr.
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string usage_line(const Command& command) {
  return message(Message::kUsage) + ' ' + kProgram + ' ' + command.name + ' ' + text(command.synopsis) + '\n';
}

std::string usage_line(std::string_view command_name) {
  const Command* command = find_command(command_name);
  // An unknown name gives an empty string rather than a failure, so a caller's error message is
  // still printed, only without a usage line.
  return command == nullptr ? std::string() : usage_line(*command);
}

void print_program_usage(std::ostream& out) {
  out << message(Message::kUsage) << ' ' << kProgram << ' ' << text(kProgramSynopsis) << '\n';
  for (const Command& command : kCommands) {
    out << "       " << kProgram << ' ' << command.name << ' ' << text(command.synopsis) << '\n';
  }
  out << message(Message::kTryHelp) << '\n';
}

void print_program_help(std::ostream& out) {
  out << message(Message::kUsage) << ' ' << kProgram << ' ' << text(kProgramSynopsis) << '\n'
      << text(kProgramSummary) << ".\n\n"
      << message(Message::kOptions) << '\n';
  print_options(kProgramOptions, false, out);
  out << '\n' << message(Message::kCommands) << '\n';
  std::size_t width = 0;
  // Command names are aligned the same way as option labels, two spaces past the longest name.
  for (const Command& command : kCommands) width = std::max(width, std::string_view(command.name).size());
  for (const Command& command : kCommands) {
    out << "  " << command.name << std::string(width - std::string_view(command.name).size() + 2, ' ')
        << text(command.summary) << '\n';
  }
  out << '\n' << message(Message::kCommandHelp) << "\n\n";
  print_statuses(kProgramStatuses, out);
}

void print_command_help(const Command& command, std::ostream& out) {
  out << usage_line(command) << sentence(text(command.summary)) << "\n\n" << message(Message::kOptions) << '\n';
  print_options(command.options, true, out);
  out << '\n';
  print_statuses(command.exit_statuses, out);
}

bool asks_for_help(const Command& command, const Arguments& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Arguments after "--" are operands, so a "--help" there is not a request for help.
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
    for (const Option& o : command.options) {
      // Skips the option's value, so with "--limit --help" the "--help" is taken as the value of
      // --limit and not as a help request.
      if (a == o.name && o.value != ValueKind::kNone) ++i;  // its value
    }
  }
  return false;
}

std::string manual_page(std::string_view version) {
  std::string out;
  // The first line tells man(1) and groff's preconv that the page is UTF-8.
  out += ".\\\" -*- coding: UTF-8 -*-\n";
  // The date field is left empty; the version goes through roff() since it ends up inside the
  // title line.
  out += ".TH TOLMEDA 1 \"\" \"Tolmeda " + roff(version) + "\" \"" + text(kManual.section) + "\"\n";
  out += ".SH " + std::string(text(kManual.name)) + "\ntolmeda \\- " + roff(text(kProgramSummary)) + "\n";
  out += ".SH " + std::string(text(kManual.synopsis)) + "\n";
  out += ".B tolmeda\n";
  for (const Option& o : kProgramOptions) {
    if (o.value != ValueKind::kNone) out += "[" + roff_option(o) + "]\n";
  }
  // Drops the first word of the synopsis; the rest follows the value-taking options listed just
  // above.
  out += roff(text(kProgramSynopsis)).substr(roff(text(kProgramSynopsis)).find(' ') + 1) + "\n.br\n";
  for (const Command& command : kCommands) {
    out += "\\fBtolmeda " + roff(command.name) + "\\fR " + roff(text(command.synopsis)) + "\n.br\n";
  }
  out += ".B tolmeda\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n";
  out += ".SH " + std::string(text(kManual.description)) + "\n" + roff(text(kManualDescription)) + "\n";
  out += ".SH " + std::string(text(kManual.options)) + "\n";
  roff_options(kProgramOptions, out);
  out += ".SH " + std::string(text(kManual.commands)) + "\n";
  for (const Command& command : kCommands) {
    out += ".SS " + roff(command.name) + "\n";
    out += "\\fBtolmeda " + roff(command.name) + "\\fR " + roff(text(command.synopsis)) + "\n.PP\n";
    out += roff(sentence(text(command.summary))) + "\n";
    roff_options(command.options, out);
    // Each command's section ends its options with kHelpOption, as print_command_help does with
    // with_help set.
    roff_options(std::span(&kHelpOption, 1), out);
    out += ".PP\n" + std::string(text(kManual.exit_status)) + ":\n";
    roff_statuses(command.exit_statuses, out);
  }
  out += ".SH " + std::string(text(kManual.exit_status)) + "\n";
  roff_statuses(kProgramStatuses, out);
  out += ".SH " + std::string(text(kManual.environment)) + "\n";
  for (const EnvironmentVariable& v : kEnvironment) out += ".TP\n.B " + roff(v.name) + "\n" + roff(text(v.meaning)) + "\n";
  return out;
}

std::string bash_completion() {
  std::string commands;
  for (const Command& c : kCommands) commands += std::string(commands.empty() ? "" : " ") + c.name;
  std::string out =
      "# bash completion for tolmeda\n"
      "_tolmeda() {\n"
      "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      "  local i command=\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    case \"${COMP_WORDS[i]}\" in\n";
  const std::string program_valued = options_taking(kProgramOptions, ValueKind::kFolder) + "|" +
                                     options_taking(kProgramOptions, ValueKind::kChoice);
  // While looking for the command word, a program option that takes a folder or a choice also
  // skips its value, so that value is not mistaken for the command.
  out += "      " + program_valued + ") ((i++)) ;;\n";
  out += "      -*) ;;\n"
         "      *) command=\"${COMP_WORDS[i]}\"; break ;;\n"
         "    esac\n"
         "  done\n"
         "  if [[ -z $command ]]; then\n"
         "    case \"$prev\" in\n";
  for (const Option& o : kProgramOptions) {
    // A folder option completes directory names; a choice option completes from the words in its
    // choices field.
    if (o.value == ValueKind::kFolder) out += std::string("      ") + o.name + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    if (o.value == ValueKind::kChoice) {
      out += std::string("      ") + o.name + ") COMPREPLY=($(compgen -W \"" + o.choices + "\" -- \"$cur\")); return ;;\n";
    }
  }
  out += "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "      COMPREPLY=($(compgen -W \"" + option_words(kProgramOptions) + "\" -- \"$cur\"))\n"
         "    else\n"
         "      COMPREPLY=($(compgen -W \"" + commands + "\" -- \"$cur\"))\n"
         "    fi\n"
         "    return\n"
         "  fi\n"
         "  case \"$command\" in\n";
  for (const Command& c : kCommands) {
    out += std::string("    ") + c.name + ")\n";
    const std::string files = options_taking(c.options, ValueKind::kFile);
    const std::string others = options_taking(c.options, ValueKind::kOther);
    if (!files.empty() || !others.empty()) {
      out += "      case \"$prev\" in\n";
      // After a file-valued option, file names are offered; after an option of another value kind,
      // the function returns with no suggestion.
      if (!files.empty()) out += "        " + files + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
      if (!others.empty()) out += "        " + others + ") return ;;\n";
      out += "      esac\n";
    }
    out += "      if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" + option_words(c.options) + " --help\" -- \"$cur\"))\n";
    // Words not starting with "-" complete as file names only for commands whose file_operands
    // flag is set; for the others nothing is offered.
    if (c.file_operands) out += "      else\n        COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    out += "      fi\n"
           "      ;;\n";
  }
  out += "  esac\n"
         "}\n"
         "complete -F _tolmeda tolmeda\n";
  return out;
}

}  // namespace tolmeda::cli
