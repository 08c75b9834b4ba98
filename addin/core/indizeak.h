// The add-in's side of the dictionary engine: loading the two dictionary
// directions, releasing them, and looking up one lemma key at a time.
//
// The engine library, libmenkarot.so, is bound by name on the first call of
// any of its functions (sibling_library_name).  Its exports, as the add-in
// calls them (plain C, Windows-1252 text, NUL-terminated):
//
//   int32_t hasieratu(const char* eufr, const char* hzeuvc, int32_t n1,
//                     const char* freu, const char* hzfrvc, int32_t n2);
//       1 when both directions are loaded; anything else: not loaded.
//   int32_t itzulpena_lortu(const char* key, const char* direction, char* buffer);
//       buffer: the caller's kResultBufferSize bytes.  Greater than 0: found,
//       the engine text (headword, TAB, record, ...) is in the buffer, ended by
//       a NUL; 0 or less: not found, the buffer is ignored.
//   int32_t berreskuratu(void);
//       1 when released; anything else: not released.
//
// and, where the engine offers it, for programs that consult one direction:
//
//   int32_t hasieratu_norabidea(const char* direction, const char* data,
//                               const char* index, int32_t n);
//       1 when that direction ("1" or "2") is loaded; the other stays as it is.
//
// A missing library or entry point raises platform::RuntimeError (53 or 453).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::core {

inline constexpr char kEngineLibrary[] = "libmenkarot.so";

// The direction codes, and the dictionary files in the add-in's folder with
// the numbers passed with each direction.
inline constexpr char kBasqueFrenchDirection[] = "1";
inline constexpr char kFrenchBasqueDirection[] = "2";
inline constexpr char kBasqueFrenchDictionary[] = "EUFR_06.TXT";
inline constexpr char kBasqueFrenchCompanion[] = "hzeuvc06.txt";
inline constexpr std::int32_t kBasqueFrenchNumber = 17468;
inline constexpr char kFrenchBasqueDictionary[] = "FREU_06.TXT";
inline constexpr char kFrenchBasqueCompanion[] = "hzfrvc06.txt";
inline constexpr std::int32_t kFrenchBasqueNumber = 19005;

// The buffer the engine writes its answer into, created afresh, all spaces,
// for every lookup.
inline constexpr std::size_t kResultBufferSize = 4096;

class indizeak {
 public:
  // Loads both directions; Kargatuak becomes whether the engine said 1.
  void Kargatu();
  bool Kargatuak() const { return loaded_; }
  // Loads the one direction of a direction code ("1", "2") and returns
  // whether it is loaded; Kargatuak does not change.  An engine without
  // hasieratu_norabidea loads both directions, as Kargatu does.  The add-in
  // itself loads both with Kargatu; this is for programs that consult in one
  // direction only and need not pay for the other.
  bool load_direction(std::string_view direction);
  // Releases both directions.  A release the engine refuses counts as still
  // loaded, whatever the state before.
  void deskargatu();

  // The engine text for a lemma key and direction code ("1", "2"), without
  // leading spaces; or the decimal text of the engine's result when that is 0
  // or less.  A result outside 16 bits raises RuntimeError 6 (overflow).
  // Lookups always call the engine, loaded or not.
  std::string itzulpena(std::string_view key, std::string_view direction);

 private:
  bool loaded_ = false;
};

// The add-in's one instance, created on first use.
indizeak& indizeak_instance();

// The translation record of a lemma key: field 2 of the engine text, or the
// empty text when the engine has no entry or its text has no TAB.
std::string GetTranslationRecord(std::string_view key, std::string_view direction);

// Unbinds the engine library; the next call binds it again, from the folder
// that is current then.
void unbind_engine();

}  // namespace quorvane::core
