/*
 * Keeps the interface language of the run and a table of every message of the command in Basque
 * and French, in the order of the Message enumeration. set_ui_language stores the language in one
 * file-level variable that text and message read at each call, so it must be set before any text
 * is built; a string built earlier keeps the language it was built in. message finds its row by
 * the enumerator's numeric value and fills each "{}" with the next argument. A compile-time check
 * keeps the table's rows in step with the enumeration.
 */
#include "cli/messages.h"

#include "platform/locale.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

// Basque until set_ui_language changes it; ui_language, text and message all read this one
// variable.
UiLanguage g_language = UiLanguage::kBasque;

// One row of the table; the enumerator is stored only so the compile-time check can match each row
// to its position.
struct Entry {
  Message which;
  // Both wordings of the row; Text::in returns the French one only for kFrench and the Basque one
  // otherwise.
  Text text;
};

// In the order of the enumeration; checked at compile time below.
constexpr Entry kMessages[] = {
    {Message::kUsage, {"Erabilera:", "Utilisation :"}},
    {Message::kOptions, {"Aukerak:", "Options :"}},
    {Message::kCommands, {"Aginduak:", "Commandes :"}},
    {Message::kExitStatus, {"Irteera-egoera:", "Code de sortie :"}},
    {Message::kCommandHelp,
     {"Agindu baten azalpena: tolmeda AGINDUA --help", "L'aide d'une commande : tolmeda COMMANDE --help"}},
    {Message::kTryHelp, {"Ikus \xC2\xABtolmeda --help\xC2\xBB.", "Voir \xC2\xAB tolmeda --help \xC2\xBB."}},
    {Message::kUnknownOption, {"aukera ezezaguna: {}", "option inconnue : {}"}},
    {Message::kOptionNeedsValue, {"{} aukerak balio bat behar du", "l'option {} demande une valeur"}},
    {Message::kUnknownCommand, {"agindu ezezaguna: {}", "commande inconnue : {}"}},
    {Message::kNoCommand, {"agindu bat behar da", "il faut une commande"}},
    {Message::kBadUiLanguage, {"--ui aukerak eu edo fr hartzen du, ez {}", "--ui prend eu ou fr, pas {}"}},
    {Message::kBadLimit,
     {"--limit aukerak zenbaki oso bat hartzen du (0: muga gabe), ez {}",
      "--limit prend un nombre entier (0 : sans limite), pas {}"}},
    {Message::kBothDirections, {"--eu eta --fr ezin dira batera eman", "--eu et --fr s'excluent"}},
    {Message::kOneWord, {"hitz bakar bat behar da", "il faut un mot, un seul"}},
    {Message::kOnePrefix, {"aurrizki bakar bat behar da", "il faut un pr\xC3\xA9" "fixe, un seul"}},
    {Message::kPrefixNotUtf8, {"aurrizkia ez da UTF-8 testua", "le pr\xC3\xA9" "fixe n'est pas du texte UTF-8"}},
    {Message::kNoHeadword,
     {"Ez dago \xC2\xAB{}\xC2\xBB hasiera duen sarrerarik.",
      "Aucune entr\xC3\xA9" "e ne commence par \xC2\xAB {} \xC2\xBB."}},
    {Message::kMoreHeadwords,
     {"... eta beste {} sarrera (--limit 0: denak)", "... et {} entr\xC3\xA9" "es de plus (--limit 0 : toutes)"}},
    {Message::kEngineNotLoaded,
     {"hiztegi-motorrak ezin izan ditu {} karpetako hiztegiak kargatu",
      "le moteur du dictionnaire n'a pas pu charger les dictionnaires de {}"}},
    {Message::kEngineNotReleased,
     {"hiztegi-motorrak ez ditu hiztegiak askatu", "le moteur du dictionnaire n'a pas lib\xC3\xA9r\xC3\xA9 les "
                                                   "dictionnaires"}},
    {Message::kOutputNotWritten, {"irteera ezin izan da idatzi{}", "la sortie n'a pas pu \xC3\xAA" "tre \xC3\xA9" "crite{}"}},
    {Message::kOutputClosed, {"irteera estandarra itxita dago", "la sortie standard est ferm\xC3\xA9" "e"}},
    {Message::kWordNotUtf8, {"hitza ez da UTF-8 testua", "le mot n'est pas du texte UTF-8"}},
    {Message::kBasqueToFrench, {"euskara-frantsesa", "basque-fran\xC3\xA7" "ais"}},
    {Message::kFrenchToBasque, {"frantsesa-euskara", "fran\xC3\xA7" "ais-basque"}},
    {Message::kDidYouMean, {"Hau esan nahi zenuen: {}?", "Vouliez-vous dire : {} ?"}},
    {Message::kFoundInOther, {"{} hiztegian dago: {}", "Trouv\xC3\xA9 dans le dictionnaire {} : {}"}},
    {Message::kShownFromOther,
     {"(ez dago {} hiztegian; {}:)", "(absent du dictionnaire {} ; {} :)"}},
    {Message::kOneLibrary, {"liburutegi bat gehienez", "une biblioth\xC3\xA8que au plus"}},
    {Message::kNoSuchLibrary, {"{}: ez dago liburutegi hori", "{} : biblioth\xC3\xA8que introuvable"}},
    {Message::kNotTheAddInLibrary,
     {"{} ez da gehigarriaren liburutegia: {}", "{} n'est pas la biblioth\xC3\xA8que du compl\xC3\xA9ment : {}"}},
    {Message::kFolderNotMade,
     {"{} karpeta ezin izan da sortu: {}", "le dossier {} n'a pas pu \xC3\xAA" "tre cr\xC3\xA9\xC3\xA9 : {}"}},
    {Message::kUnknownLanguage, {"hizkuntza ezezaguna: {}", "langue inconnue : {}"}},
    {Message::kBadHostVersion,
     {"ostalariaren bertsioa NAGUSIA.TXIKIA da, 9.0 edo 10.0 bezala: {}",
      "une version d'h\xC3\xB4te s'\xC3\xA9" "crit MAJEUR.MINEUR, comme 9.0 ou 10.0 : {}"}},
    {Message::kFileAndOffset, {"fitxategi bat eta kokapen bat behar dira", "il faut un fichier et une position"}},
    {Message::kOffsetNotNumbers,
     {"KOKAPENA[:LUZERA] zenbakiak izan behar dira: {}", "POSITION[:LONGUEUR] doivent \xC3\xAA" "tre des nombres : {}"}},
    {Message::kOutsideDocument,
     {"{} dokumentutik kanpo dago ({} karaktere)", "{} est hors du document ({} caract\xC3\xA8res)"}},
    {Message::kAddInNotLoaded, {"gehigarria ez dago kargatuta", "le compl\xC3\xA9ment n'est pas charg\xC3\xA9"}},
    {Message::kNoAddInToolbar,
     {"gehigarriaren tresna-barra ez dago", "la barre d'outils du compl\xC3\xA9ment est absente"}},
    {Message::kNoAddInMenu, {"gehigarriaren menua ez dago", "le menu du compl\xC3\xA9ment est absent"}},
    {Message::kDictionariesNotLoaded,
     {"gehigarriaren hiztegiak ez daude kargatuta", "les dictionnaires du compl\xC3\xA9ment ne sont pas "
                                                    "charg\xC3\xA9s"}},
    {Message::kNoUnopkg,
     {"ez da unopkg aurkitu: instalatu LibreOffice (Debian: libreoffice-writer)",
      "unopkg introuvable : installez LibreOffice (Debian : libreoffice-writer)"}},
    {Message::kCannotStart, {"ezin da {} abiatu: {}", "impossible de d\xC3\xA9marrer {} : {}"}},
    {Message::kUnopkgFailed, {"unopkg-ek huts egin du (irteera-egoera {})", "unopkg a \xC3\xA9" "chou\xC3\xA9 (code de sortie {})"}},
    {Message::kRootNeedsShared,
     {"root gisa --shared aukerak bakarrik instalatzen du erabiltzaile guztientzat; bestela erabiltzaile gisa "
      "exekutatu",
      "en root, seul --shared installe pour tous les utilisateurs ; sinon lancez-le en tant qu'utilisateur"}},
    {Message::kNoExtension,
     {"{}: ez dago hedapen hori (eraiki LibreOffice SDK instalatuta dagoela)",
      "{} : extension introuvable (construisez-la avec le SDK de LibreOffice install\xC3\xA9)"}},
    {Message::kRegistryNotWritten,
     {"{} erregistro-fitxategia ezin izan da idatzi{}", "le fichier de registre {} n'a pas pu \xC3\xAA" "tre \xC3\xA9" "crit{}"}},
    {Message::kLineNotAWord, {"errorea: {}", "erreur : {}"}},
    {Message::kBatchLine, {"{}. lerroa: {}", "ligne {} : {}"}},
    {Message::kInputNotRead,
     {"sarrera ezin izan da irakurri: {}", "l'entr\xC3\xA9" "e n'a pas pu \xC3\xAA" "tre lue : {}"}},
    {Message::kEmptyLine, {"lerro hutsa", "ligne vide"}},
    {Message::kLineNotUtf8, {"ez da UTF-8 testua", "ce n'est pas du texte UTF-8"}},
    {Message::kControlCharacter, {"kontrol-karaktere bat du", "contient un caract\xC3\xA8re de contr\xC3\xB4le"}},
    {Message::kLineTooLong, {"lerro luzeegia ({} byte gehienez)", "ligne trop longue ({} octets au plus)"}},
};

// message indexes the table by the enumerator's value instead of searching it, so a row left out
// or moved would shift every later lookup onto the wrong text; this walk fails the build unless
// row i names enumerator i.
constexpr bool in_order() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    if (static_cast<std::size_t>(kMessages[i].which) != i) return false;
  }
  return true;
}
// The size test also catches a table that stops before kLineTooLong, which the order test alone
// would let through.
static_assert(in_order() && std::size(kMessages) == static_cast<std::size_t>(Message::kLineTooLong) + 1);

}  // namespace

UiLanguage ui_language_from_environment() {
  // Only an answer of exactly "fr" chooses French; anything else, an empty answer included, gives
  // Basque.
  return platform::message_language_from_environment() == "fr" ? UiLanguage::kFrench : UiLanguage::kBasque;
}

bool parse_ui_language(std::string_view name, UiLanguage* language) {
  // Letter case is compared for ASCII only, so "EU" or "Fr" are taken.
  if (platform::equals_ignoring_ascii_case(name, "eu")) {
    *language = UiLanguage::kBasque;
  } else if (platform::equals_ignoring_ascii_case(name, "fr")) {
    *language = UiLanguage::kFrench;
  } else {
    // `language` is written only on success and left as it was on false.
    return false;
  }
  return true;
}

UiLanguage ui_language() { return g_language; }

void set_ui_language(UiLanguage language) { g_language = language; }

// The language is read at each call, so a text fetched before set_ui_language stays in the
// language that was current then.
const char* text(const Text& t) { return t.in(g_language); }

// For example, kOptionNeedsValue in Basque with {"--ui"} gives "--ui aukerak balio bat behar du".
// Arguments beyond the last "{}" are dropped, and once they run out any remaining "{}" is copied
// as it stands; an empty argument, as main passes to kOutputNotWritten when no reason is known,
// makes its "{}" vanish.
std::string message(Message which, std::initializer_list<std::string_view> arguments) {
  const std::string_view pattern = text(kMessages[static_cast<std::size_t>(which)].text);
  std::string out;
  auto argument = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // compare clamps its length at the end of the pattern, so a lone '{' as the last character
    // simply fails to match and is copied.
    if (pattern.compare(i, 2, "{}") == 0 && argument != arguments.end()) {
      out += *argument++;
      // This step and the loop's own one together move past both characters of the placeholder.
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace tolmeda::cli
