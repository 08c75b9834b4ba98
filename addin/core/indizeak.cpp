#include "addin/core/indizeak.h"

#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "addin/core/addin_folder.h"
#include "platform/codepage.h"
#include "platform/dynamic_library.h"
#include "platform/runtime_error.h"
#include "platform/text.h"

namespace quorvane::core {
namespace {

using Hasieratu = std::int32_t(const char*, const char*, std::int32_t, const char*, const char*,
                               std::int32_t);
using ItzulpenaLortu = std::int32_t(const char*, const char*, char*);
using Berreskuratu = std::int32_t();
using HasieratuNorabidea = std::int32_t(const char*, const char*, const char*, std::int32_t);

SiblingLibrary& engine_library() {
  static SiblingLibrary engine(kEngineLibrary);
  return engine;
}

platform::DynamicLibrary& engine() { return engine_library().get(); }

std::string ansi_path(const char* file_name) { return platform::cp1252_from_utf8(addin_path(file_name)); }

}  // namespace

void indizeak::Kargatu() {
  auto* hasieratu = engine().entry<Hasieratu>("hasieratu");
  const std::string eufr = ansi_path(kBasqueFrenchDictionary);
  const std::string hzeuvc = ansi_path(kBasqueFrenchCompanion);
  const std::string freu = ansi_path(kFrenchBasqueDictionary);
  const std::string hzfrvc = ansi_path(kFrenchBasqueCompanion);
  loaded_ = hasieratu(eufr.c_str(), hzeuvc.c_str(), kBasqueFrenchNumber, freu.c_str(), hzfrvc.c_str(),
                      kFrenchBasqueNumber) == 1;
}

bool indizeak::load_direction(std::string_view direction) {
  const bool basque = direction == kBasqueFrenchDirection;
  if (!basque && direction != kFrenchBasqueDirection) return false;
  HasieratuNorabidea* load_one = nullptr;
  try {
    load_one = engine().entry<HasieratuNorabidea>("hasieratu_norabidea");
  } catch (const platform::RuntimeError& e) {
    if (e.number() != platform::kErrEntryPointNotFound) throw;
  }
  if (load_one == nullptr) {
    Kargatu();
    return loaded_;
  }
  const std::string data = ansi_path(basque ? kBasqueFrenchDictionary : kFrenchBasqueDictionary);
  const std::string index = ansi_path(basque ? kBasqueFrenchCompanion : kFrenchBasqueCompanion);
  const std::string code(direction);
  return load_one(code.c_str(), data.c_str(), index.c_str(), basque ? kBasqueFrenchNumber : kFrenchBasqueNumber) ==
         1;
}

void indizeak::deskargatu() {
  auto* berreskuratu = engine().entry<Berreskuratu>("berreskuratu");
  loaded_ = berreskuratu() != 1;
}

namespace {

// One answer of the engine, in Windows-1252 as it wrote it.  The caller
// fills the buffer with spaces first.
struct EngineAnswer {
  std::int32_t result = 0;
  std::string_view text;  // in `buffer`; meaningful only when result > 0
};

// A text handed to the engine: in its code page and ended by a NUL.  Short
// ASCII text, the usual key and every direction code, is copied on the stack.
class AnsiText {
 public:
  explicit AnsiText(std::string_view text) {
    if (text.size() < small_.size() && platform::is_ascii(text)) {
      std::memcpy(small_.data(), text.data(), text.size());
      small_[text.size()] = '\0';
      c_str_ = small_.data();
    } else {
      large_ = platform::cp1252_from_utf8(text);
      c_str_ = large_.c_str();
    }
  }
  AnsiText(const AnsiText&) = delete;
  AnsiText& operator=(const AnsiText&) = delete;

  const char* c_str() const { return c_str_; }

 private:
  std::array<char, 64> small_;
  std::string large_;
  const char* c_str_;
};

EngineAnswer ask_engine(std::string_view key, std::string_view direction,
                        std::array<char, kResultBufferSize>& buffer) {
  static SiblingEntry<ItzulpenaLortu> entry(engine_library(), "itzulpena_lortu");
  ItzulpenaLortu* itzulpena_lortu = entry.get();
  const AnsiText ansi_key(key);
  const AnsiText ansi_direction(direction);
  const std::int32_t result = itzulpena_lortu(ansi_key.c_str(), ansi_direction.c_str(), buffer.data());
  if (result > std::numeric_limits<std::int16_t>::max() || result < std::numeric_limits<std::int16_t>::min()) {
    throw platform::RuntimeError(platform::kErrOverflow, "indizeak", "Overflow");
  }
  if (result <= 0) return {result, {}};
  // The engine text ends at its NUL; the spaces behind it are the buffer's own
  // filling.  An engine that wrote no NUL gets its text without the filling,
  // and nothing of the text is dropped.
  std::string_view text(buffer.data(), buffer.size());
  const auto nul = text.find('\0');
  text = nul == std::string_view::npos ? platform::trim_spaces(text)
                                       : platform::trim_left_spaces(text.substr(0, nul));
  return {result, text};
}

}  // namespace

std::string indizeak::itzulpena(std::string_view key, std::string_view direction) {
  std::array<char, kResultBufferSize> buffer;
  std::memset(buffer.data(), ' ', buffer.size());
  const EngineAnswer answer = ask_engine(key, direction, buffer);
  if (answer.result <= 0) return std::to_string(answer.result);
  return platform::utf8_from_cp1252(answer.text);
}

indizeak& indizeak_instance() {
  static indizeak instance;
  return instance;
}

std::string GetTranslationRecord(std::string_view key, std::string_view direction) {
  // The fields are cut before the text is converted: a TAB is the same byte
  // in both encodings, so only the record itself is converted.
  std::array<char, kResultBufferSize> buffer;
  std::memset(buffer.data(), ' ', buffer.size());
  const EngineAnswer answer = ask_engine(key, direction, buffer);
  if (answer.result <= 0) return {};
  const std::string_view text = answer.text;
  const auto tab = text.find('\t');
  if (tab == std::string_view::npos) return {};
  const auto next = text.find('\t', tab + 1);
  return platform::utf8_from_cp1252(
      text.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1));
}

void unbind_engine() { engine_library().unbind(); }

}  // namespace quorvane::core
