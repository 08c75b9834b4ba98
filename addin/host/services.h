// The parts of the add-in that its host integration calls: the data sets it
// loads and releases, the consultation of the quick popup, where the add-in
// lives and the windows.  One table, so that tests can stand in for any of them;
// `reset_services` puts the add-in's own parts back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "addin/core/consult.h"
#include "platform/host/range.h"

namespace quorvane::host {

struct Services {
  // Data sets, in the order load_all loads them.
  std::function<void()> load_lemmatizers;
  std::function<void()> release_lemmatizers;
  std::function<void()> load_engine;  // indizeak.Kargatu
  std::function<void()> unload_engine;
  std::function<bool()> engine_loaded;  // indizeak.Kargatuak
  std::function<void()> load_category_files;  // TolmedaKatBatKlasea.Kargatu
  std::function<void()> unload_category_files;
  std::function<void()> load_category_names;  // Kategoriak.Kargatu
  std::function<void()> unload_category_names;

  // One consultation of a form in a text language (core::consult).
  std::function<core::ConsultResult(const std::string& form, std::int32_t language)> consult;

  // The add-in's folder (no final "/") and the support address of the
  // settings.
  std::function<std::string()> addin_folder;
  std::function<std::string()> support_email;
  // Where the add-in writes (the working template): the user's data folder,
  // since the add-in's folder may be read-only.
  std::function<std::string()> user_data_folder;

  // Windows: unload both; show the about window; hand the consultation
  // window its word; show it.
  std::function<void()> unload_windows;
  std::function<void()> show_about;
  std::function<void(std::unique_ptr<platform::host::Range>)> set_word_range;
  std::function<void()> show_consultation_window;
};

Services& services();
void reset_services();

}  // namespace quorvane::host
