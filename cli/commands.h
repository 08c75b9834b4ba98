// The subcommands of the `tolmeda` program, and the one text that describes
// each: its help, its usage line, the manual page and the shell completion
// are all made from this table (help.h).  Each subcommand gets its own
// arguments (after its name) and returns the program's exit status; the
// program (main.cpp) ties each name of the table to its run_ function.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/messages.h"

namespace tolmeda::cli {

// run_batch returns these values. It gives 1 also when a batch line is not a word, and 2 also when
// the batch input cannot be read.
inline constexpr int kExitSuccess = 0;  // found, done
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailure = 3;  // the add-in's data could not be loaded
// run_batch returns 4 as soon as a flush fails or the stream goes bad, stopping the batch there.
inline constexpr int kExitOutput = 4;   // the standard output could not be written

using Arguments = std::vector<std::string>;

// What an option's value is, for the shell completion.
enum class ValueKind { kNone, kFile, kFolder, kChoice, kOther };

// One option as every generated text sees it: help, usage, manual page and shell completion all
// read this one entry. The Text pairs hold the Basque text first and the French second; {nullptr,
// nullptr} means none, as for an option with no value.
struct Option {
  const char* name;  // "--json"
  ValueKind value = ValueKind::kNone;
  // For kChoice this shows the choices joined by "|" ("eu|fr"), while `choices` lists the same
  // values separated by spaces for the completion. The two must name the same values.
  Text value_name = {nullptr, nullptr};  // "FITXATEGIA" / "FICHIER"; the choices for kChoice
  Text description = {nullptr, nullptr};
  // Only --ui sets this in the tables below.
  const char* choices = nullptr;  // kChoice: the values, separated by spaces
};

// One exit code with its meaning in both languages. The tables list them in increasing code order,
// and one code can mean different things for different commands: 3 has three meanings below.
struct ExitStatus {
  int code;
  Text meaning;
};

// One row of kCommands. The spans point into the constexpr arrays of this header, so a row needs
// no storage of its own.
struct Command {
  const char* name;
  Text synopsis;  // what follows the name, options included
  Text summary;   // one line
  // kHelpOption is not in these arrays, though every command takes it.
  std::span<const Option> options;
  std::span<const ExitStatus> exit_statuses;
  // True only for register and popup, whose operands are a library or a document file.
  bool file_operands;  // its operands are file names (for the completion)
};

// Each gets the arguments after its subcommand name and returns one of the kExit codes above;
// main.cpp ties the names in kCommands to these.
int run_lemmatize(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_lookup(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_headwords(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_register(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_popup(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_office_install(const Arguments& arguments, std::ostream& out, std::ostream& err);
int run_office_uninstall(const Arguments& arguments, std::ostream& out, std::ostream& err);

// The value name that every file-valued option shares.
inline constexpr Text kFileValue = {"FITXATEGIA", "FICHIER"};

// Every command takes --help (-h) besides its own options.
inline constexpr Option kHelpOption = {"--help", ValueKind::kNone, {nullptr, nullptr},
                                       {"laguntza hau erakutsi (-h ere bai)", "afficher cette aide (-h aussi)"}};

// The program's own options, before the command.
inline constexpr Option kProgramOptions[] = {
    {"--addin-dir", ValueKind::kFolder, {"KARPETA", "DOSSIER"},
     {"gehigarriaren karpeta (bestela $TOLMEDA_ADDIN_DIR, bestela programaren karpetaren ondoko addin/)",
      "le dossier du compl\xC3\xA9ment (sinon $TOLMEDA_ADDIN_DIR, sinon addin/ \xC3\xA0 c\xC3\xB4t\xC3\xA9 du "
      "dossier du programme)"}},
    {"--ui", ValueKind::kChoice, {"eu|fr", "eu|fr"},
     {"mezuen hizkuntza: euskara edo frantsesa (bestela LC_ALL, LC_MESSAGES edo LANG: fr edo fr_* frantsesa da, "
      "gainerakoak euskara)",
      "la langue des messages : basque ou fran\xC3\xA7" "ais (sinon LC_ALL, LC_MESSAGES ou LANG : fr ou fr_* donne le "
      "fran\xC3\xA7" "ais, le reste le basque)"},
     "eu fr"},
    kHelpOption,
    {"--version", ValueKind::kNone, {nullptr, nullptr},
     {"programaren bertsioa erakutsi", "afficher la version du programme"}},
};

// Shared by lemmatize. It differs from kLookupOptions only in marking --eu as the default, because
// lookup without a direction tries Basque and then French.
inline constexpr Option kWordOptions[] = {
    {"--eu", ValueKind::kNone, {nullptr, nullptr},
     {"euskarazko hitza, euskaratik frantsesera (lehenetsia)", "mot basque, du basque vers le fran\xC3\xA7" "ais "
                                                               "(par d\xC3\xA9" "faut)"}},
    {"--fr", ValueKind::kNone, {nullptr, nullptr},
     {"frantsesezko hitza, frantsesetik euskarara", "mot fran\xC3\xA7" "ais, du fran\xC3\xA7" "ais vers le basque"}},
    {"--json", ValueKind::kNone, {nullptr, nullptr},
     {"JSON objektu bat idatzi", "\xC3\xA9" "crire un objet JSON"}},
};

// Lookup's options: --eu has no default mark here, since lookup with neither direction tries
// Basque and then French.
inline constexpr Option kLookupOptions[] = {
    {"--eu", ValueKind::kNone, {nullptr, nullptr},
     {"euskarazko hitza, euskaratik frantsesera", "mot basque, du basque vers le fran\xC3\xA7" "ais"}},
    {"--fr", ValueKind::kNone, {nullptr, nullptr},
     {"frantsesezko hitza, frantsesetik euskarara", "mot fran\xC3\xA7" "ais, du fran\xC3\xA7" "ais vers le basque"}},
    {"--json", ValueKind::kNone, {nullptr, nullptr},
     {"JSON objektu bat idatzi", "\xC3\xA9" "crire un objet JSON"}},
};

// --limit takes a number. Its description gives 50 as the default and 0 for every headword.
inline constexpr Option kHeadwordOptions[] = {
    {"--eu", ValueKind::kNone, {nullptr, nullptr},
     {"euskara-frantsesa hiztegiko sarrerak (lehenetsia)",
      "les entr\xC3\xA9" "es du dictionnaire basque-fran\xC3\xA7" "ais (par d\xC3\xA9" "faut)"}},
    {"--fr", ValueKind::kNone, {nullptr, nullptr},
     {"frantsesa-euskara hiztegiko sarrerak", "les entr\xC3\xA9" "es du dictionnaire fran\xC3\xA7" "ais-basque"}},
    {"--limit", ValueKind::kOther, {"N", "N"},
     {"gehienez N sarrera (lehenetsia 50; 0: denak)", "au plus N entr\xC3\xA9" "es (50 par d\xC3\xA9" "faut ; 0 : "
                                                      "toutes)"}},    {"--json", ValueKind::kNone, {nullptr, nullptr},
     {"JSON objektu bat idatzi", "\xC3\xA9" "crire un objet JSON"}},
};

// The library itself is an operand, not an option, which is why the register row sets
// file_operands.
inline constexpr Option kRegisterOptions[] = {
    {"--registry", ValueKind::kFile, kFileValue,
     {"ostalariaren erregistro-fitxategia (bestela $TOLMEDA_REGISTRY, bestela ~/.config/tolmeda/registry.ini)",
      "le fichier de registre de l'h\xC3\xB4te (sinon $TOLMEDA_REGISTRY, sinon ~/.config/tolmeda/registry.ini)"}},
    {"--unregister", ValueKind::kNone, {nullptr, nullptr},
     {"erregistroa kendu", "retirer l'enregistrement"}},
};

// This --version takes a value, the host's version (9.0 by default). It is a different option from
// the program's own --version in kProgramOptions, which takes none, because each table belongs to
// its own place on the command line.
inline constexpr Option kPopupOptions[] = {
    {"--toolbar", ValueKind::kNone, {nullptr, nullptr},
     {"tresna-barrako menua ireki (lehenetsia)", "ouvrir le menu de la barre d'outils (par d\xC3\xA9" "faut)"}},
    {"--menu", ValueKind::kNone, {nullptr, nullptr},
     {"menu-barrako menua ireki", "ouvrir le menu de la barre des menus"}},
    {"--json", ValueKind::kNone, {nullptr, nullptr},
     {"JSON objektu bat idatzi", "\xC3\xA9" "crire un objet JSON"}},
    {"--language", ValueKind::kOther, {"ID|ETIKETA", "ID|\xC3\x89TIQUETTE"},
     {"hizkuntzarik ez duen testuaren hizkuntza (lehenetsia euskara, 1069)",
      "la langue du texte qui n'en nomme aucune (basque, 1069, par d\xC3\xA9" "faut)"}},
    {"--email", ValueKind::kNone, {nullptr, nullptr},
     {"dokumentua mezu elektroniko bat da", "le document est un courriel"}},
    {"--version", ValueKind::kOther, {"BERTSIOA", "VERSION"},
     {"ostalariaren bertsioa (lehenetsia 9.0)", "la version de l'h\xC3\xB4te (9.0 par d\xC3\xA9" "faut)"}},
    {"--registry", ValueKind::kFile, kFileValue,
     {"ostalariaren erregistro-fitxategia (lehenetsia: exekuzio honetarako bat)",
      "le fichier de registre de l'h\xC3\xB4te (par d\xC3\xA9" "faut : un registre propre \xC3\xA0 l'ex\xC3\xA9"
      "cution)"}},
    {"--library", ValueKind::kFile, {"LIBURUTEGIA", "BIBLIOTH\xC3\x88QUE"},
     {"erregistratu beharreko gehigarri-liburutegia", "la biblioth\xC3\xA8que du compl\xC3\xA9ment \xC3\xA0 "
                                                      "enregistrer"}},
};

// --shared installs for every user of the machine and needs root; --oxt defaults to
// build/tolmeda.oxt.
inline constexpr Option kOfficeInstallOptions[] = {
    {"--shared", ValueKind::kNone, {nullptr, nullptr},
     {"makinako erabiltzaile guztientzat (root gisa)", "pour tous les utilisateurs de la machine (en root)"}},
    {"--oxt", ValueKind::kFile, kFileValue,
     {"hedapen-fitxategia (lehenetsia build/tolmeda.oxt)", "le fichier de l'extension (build/tolmeda.oxt par "
                                                           "d\xC3\xA9" "faut)"}},
};

// Takes no --oxt; only the shared or per-user choice.
inline constexpr Option kOfficeUninstallOptions[] = {
    {"--shared", ValueKind::kNone, {nullptr, nullptr},
     {"makinako erabiltzaile guztientzat (root gisa)", "pour tous les utilisateurs de la machine (en root)"}},
};

// The shared exit statuses, so that the word commands and the program's help describe 0, 1, 2 and
// 4 the same way.
inline constexpr ExitStatus kDone = {0, {"eginda, aurkituta", "fait, trouv\xC3\xA9"}};
inline constexpr ExitStatus kNotFound = {1, {"ez da aurkitu", "pas trouv\xC3\xA9"}};
inline constexpr ExitStatus kBadUsage = {2, {"erabilera edo sarrera okerra", "usage ou entr\xC3\xA9" "e incorrects"}};
// Code 3 for the word commands, whose only failure of that kind is loading the add-in's data.
inline constexpr ExitStatus kDataFailure = {
    3, {"gehigarriaren datuak ezin izan dira kargatu", "les donn\xC3\xA9" "es du compl\xC3\xA9ment n'ont pas pu "
                                                       "\xC3\xAA" "tre charg\xC3\xA9" "es"}};

// Every table below ends with this entry, so each command documents 4.
inline constexpr ExitStatus kOutputFailure = {
    4, {"irteera ezin izan da idatzi (disko betea, irteera itxia)",
        "la sortie n'a pas pu \xC3\xAA" "tre \xC3\xA9" "crite (disque plein, sortie ferm\xC3\xA9" "e)"}};

// The four word-less statuses are reused here; together they cover every value run_batch can
// return.
inline constexpr ExitStatus kWordStatuses[] = {kDone, kNotFound, kBadUsage, kDataFailure, kOutputFailure};
// For register and popup. There is no code 1 here, and code 3 also covers a registry that could
// not be written.
inline constexpr ExitStatus kHostStatuses[] = {
    kDone, kBadUsage,
    {3, {"gehigarria ezin izan da kargatu edo erregistroa idatzi", "le compl\xC3\xA9ment n'a pas pu \xC3\xAA"
                                                                   "tre charg\xC3\xA9 ou le registre \xC3\xA9"
                                                                   "crit"}},
    kOutputFailure};
// For the office commands, code 3 means unopkg was not found or failed.
inline constexpr ExitStatus kOfficeStatuses[] = {
    kDone, kBadUsage, {3, {"unopkg ez da aurkitu edo huts egin du", "unopkg introuvable ou en \xC3\xA9" "chec"}},
    kOutputFailure};

// Every subcommand, in the order the help lists them.
inline constexpr Command kCommands[] = {
    {"lemmatize",
     {"[--eu|--fr] [--json] HITZA|-", "[--eu|--fr] [--json] MOT|-"},
     {"hitz baten hautagaien zerrenda: bere lemak eta aldaerak",
      "la liste des candidats d'un mot : ses lemmes et ses variantes"},
     kWordOptions, kWordStatuses, false},
    {"lookup",
     {"[--eu|--fr] [--json] HITZA|-", "[--eu|--fr] [--json] MOT|-"},
     {"hitza lematizatu eta kontsulta-leihoak erakusten duena zerrendatu (norabiderik gabe: euskara, gero "
      "frantsesa)",
      "lemmatiser un mot et lister ce que montre la fen\xC3\xAA" "tre de consultation (sans direction : le "
      "basque, puis le fran\xC3\xA7" "ais)"},
     kLookupOptions, kWordStatuses, false},
    {"headwords",
     {"[--eu|--fr] [--limit N] [--json] AURRIZKIA", "[--eu|--fr] [--limit N] [--json] PR\xC3\x89" "FIXE"},
     {"aurrizki batez hasten diren sarrerak, hiztegiaren ordenan (maiuskulak eta azentuak kontuan hartu gabe)",
      "les entr\xC3\xA9" "es qui commencent par un pr\xC3\xA9" "fixe, dans l'ordre du dictionnaire (sans tenir "
      "compte des majuscules ni des accents)"},
     kHeadwordOptions, kWordStatuses, false},
    {"register",
     {"[--registry FITXATEGIA] [--unregister] [LIBURUTEGIA]",
      "[--registry FICHIER] [--unregister] [BIBLIOTH\xC3\x88QUE]"},
     {"gehigarria ostalariaren erregistroan idatzi", "enregistrer le compl\xC3\xA9ment dans le registre de "
                                                     "l'h\xC3\xB4te"},
     kRegisterOptions, kHostStatuses, true},
    {"popup",
     {"[--toolbar|--menu] [--json] [--language ID|ETIKETA] [--email] [--version BERTSIOA] "
      "[--registry FITXATEGIA] [--library LIBURUTEGIA] FITXATEGIA KOKAPENA[:LUZERA]",
      "[--toolbar|--menu] [--json] [--language ID|\xC3\x89TIQUETTE] [--email] [--version VERSION] "
      "[--registry FICHIER] [--library BIBLIOTH\xC3\x88QUE] FICHIER POSITION[:LONGUEUR]"},
     {"FITXATEGIA memoriako ostalarian ireki, kurtsorea KOKAPENAn, gehigarria abiatu eta haren menua idatzi",
      "ouvrir FICHIER dans l'h\xC3\xB4te en m\xC3\xA9moire, le curseur \xC3\xA0 POSITION, d\xC3\xA9marrer le "
      "compl\xC3\xA9ment et \xC3\xA9" "crire son menu"},
     kPopupOptions, kHostStatuses, true},
    {"office-install",
     {"[--shared] [--oxt FITXATEGIA]", "[--shared] [--oxt FICHIER]"},
     {"LibreOffice Writer-en hedapena instalatu erabiltzaile honentzat edo guztientzat",
      "installer l'extension de LibreOffice Writer pour cet utilisateur ou pour tous"},
     kOfficeInstallOptions, kOfficeStatuses, false},
    {"office-uninstall",
     {"[--shared]", "[--shared]"},
     {"LibreOffice Writer-en hedapena kendu", "retirer l'extension de LibreOffice Writer"},
     kOfficeUninstallOptions, kOfficeStatuses, false},
};

// The program's exit statuses, for its own help.
inline constexpr ExitStatus kProgramStatuses[] = {kDone, kNotFound, kBadUsage,
                                                   {3, {"gehigarria, bere datuak edo kanpoko programa batek huts "
                                                        "egin du",
                                                        "le compl\xC3\xA9ment, ses donn\xC3\xA9" "es ou un "
                                                        "programme externe ont \xC3\xA9" "chou\xC3\xA9"}},
                                                   kOutputFailure};

// The command named `name`, or null.
const Command* find_command(std::string_view name);

}  // namespace tolmeda::cli
