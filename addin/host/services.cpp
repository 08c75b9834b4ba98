/*
 * Builds the default Services table, whose entries forward to the add-in's own core loaders,
 * singletons and ui windows. One table is kept at file scope; services() returns it by reference
 * and reset_services rebuilds it.
 */
#include "addin/host/services.h"

#include "addin/core/Kategoriak.h"
#include "addin/core/TolmedaKatBatKlasea.h"
#include "addin/core/FuntzioLaguntzaileak.h"
#include "addin/core/addin_folder.h"
#include "addin/core/indizeak.h"
#include "addin/core/lemmatizer_binding.h"
#include "addin/core/globals.h"
#include "addin/core/settings.h"
#include "addin/host/globals.h"
#include "addin/ui/windows.h"

namespace quorvane::host {
namespace {

Services defaults() {
  Services s;
  s.load_lemmatizers = [] { core::load_lemmatizers(); };
  s.release_lemmatizers = [] { core::release_lemmatizers(); };
  s.lemmatize_variants = [](std::string_view word) { return core::lemmatize_variants(word); };
  s.load_engine = [] { core::indizeak_instance().Kargatu(); };
  s.unload_engine = [] { core::indizeak_instance().deskargatu(); };
  s.engine_loaded = [] { return core::indizeak_instance().Kargatuak(); };
  s.load_category_files = [] { core::katbat_instance().Kargatu(); };
  s.unload_category_files = [] { core::katbat_instance().deskargatu(); };
  s.load_category_names = [] { core::kategoriak_instance().Kargatu(); };
  s.unload_category_names = [] { core::kategoriak_instance().deskargatu(); };
  s.translate_lemma = [](std::string_view lemma) { return core::translate_lemma(lemma); };
  s.addin_folder = [] { return core::addin_folder(); };
  s.support_email = [] { return core::addin_support_email(); };
  // Not a table entry: each defaults() call, and so each reset_services too, hands the windows a
  // getter that reads word_app when called, so it follows connection and disconnection.
  ui::set_window_application([] { return word_app; });
  s.unload_windows = [] { ui::unload_windows(); };
  s.show_about = [] { ui::about_window().Show(); };
  s.set_word_range = [](std::unique_ptr<platform::host::Range> range) {
    ui::consultation_window().set_word_range(std::move(range));
  };
  s.show_consultation_window = [] {
    // Read when the window is shown, so the window takes the interface language current at that
    // moment.
    std::int16_t language = core::interface_language;
    ui::consultation_window().InterfazekoHizkuntzaEzarri(language);
    ui::consultation_window().Show();
  };
  return s;
}

Services current = defaults();

}  // namespace

Services& services() { return current; }

// Assigns into the same object, so references taken from services() stay valid across a reset.
void reset_services() { current = defaults(); }

}  // namespace quorvane::host
