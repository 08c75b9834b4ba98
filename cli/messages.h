// The `tolmeda` command speaks Basque or French, as the add-in's own
// interface does.  Its own texts (help, usage errors, notices) are kept here
// and in the command table (commands.h), each in both languages; the add-in's
// texts keep their own wording.
#pragma once

#include <string>
#include <string_view>

namespace tolmeda::cli {

enum class UiLanguage { kBasque, kFrench };

// A text of the command in both interface languages.
struct Text {
  const char* eu;
  const char* fr;
  const char* in(UiLanguage language) const { return language == UiLanguage::kFrench ? fr : eu; }
};

// The interface language the locale asks for (platform::message_language):
// French for a French locale, Basque otherwise, Basque being the add-in's own
// first language.
UiLanguage ui_language_from_environment();

// "eu" or "fr", any letter case; false for anything else.
bool parse_ui_language(std::string_view name, UiLanguage* language);

// The language of this run, set once by the program before any command runs
// (default: Basque) and read by every text of the command.
UiLanguage ui_language();
void set_ui_language(UiLanguage language);

// A text in the language of this run.
const char* text(const Text& t);

enum class Message {
  kUsage,                // "usage:" heading
  kOptions,              // options heading
  kCommands,             // commands heading
  kExitStatus,           // exit statuses heading
  kCommandHelp,          // how to get one command's help
  kTryHelp,              // after a usage error of the program
  kUnknownOption,        // {option}
  kOptionNeedsValue,     // {option}
  kUnknownCommand,       // {command}
  kNoCommand,
  kBadUiLanguage,        // {value}
  kBadLimit,             // {value}
  kBothDirections,
  kOneWord,
  kOnePrefix,
  kPrefixNotUtf8,
  kNoHeadword,           // {prefix}
  kMoreHeadwords,        // {count}
  kEngineNotLoaded,      // {folder}
  kEngineNotReleased,
  kOutputNotWritten,     // {reason}, or nothing when none is known
  kOutputClosed,
  kWordNotUtf8,
  kBasqueToFrench,       // a dictionary's name
  kFrenchToBasque,
  kDidYouMean,           // {words}
  kFoundInOther,         // {dictionary} {command}
  kShownFromOther,       // {dictionary searched first} {dictionary shown}
  kOneLibrary,
  kNoSuchLibrary,        // {library}
  kNotTheAddInLibrary,   // {library} {why}
  kFolderNotMade,        // {folder} {why}
  kUnknownLanguage,      // {value}
  kBadHostVersion,       // {value}
  kFileAndOffset,
  kOffsetNotNumbers,     // {value}
  kOutsideDocument,      // {position} {characters}
  kAddInNotLoaded,
  kNoAddInToolbar,
  kNoAddInMenu,
  kDictionariesNotLoaded,
  kNoUnopkg,
  kCannotStart,          // {program} {why}
  kUnopkgFailed,         // {exit status}
  kRootNeedsShared,
  kNoExtension,          // {file}
  kRegistryNotWritten,   // {file} {reason}, or nothing when none is known
  kLineNotAWord,         // {why}: a batch's result for a line that is not a word
  kBatchLine,            // {line number} {why}
  kInputNotRead,         // {reason}
  kEmptyLine,
  kLineNotUtf8,
  kControlCharacter,
  kLineTooLong,          // {bytes}
};

// The message in the language of this run, each "{}" replaced in turn by the
// next of `arguments`.
std::string message(Message which, std::initializer_list<std::string_view> arguments = {});

}  // namespace tolmeda::cli
