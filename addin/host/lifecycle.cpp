/*
 * Loads the data sets and opens the consultation window from the document, through services() and
 * the host application in word_app.
 */
#include "addin/host/lifecycle.h"

#include "addin/core/globals.h"
#include "addin/host/Connect.h"
#include "addin/host/globals.h"
#include "addin/host/services.h"
#include "platform/host/errors.h"
#include "platform/message_box.h"

namespace quorvane::host {

namespace ph = platform::host;

void load_all() {
  Services& s = services();
  ph::object(word_app).SetStatusBar(kLoadingNotice);
  s.load_lemmatizers();
  s.load_engine();
  s.load_category_files();
  s.load_category_names();
  ph::object(word_app).SetStatusBar("");
}

void consult_from_document() {
  Services& s = services();
  core::display_option = 0;
  if (!s.engine_loaded()) {
    platform::show_message("Tolmeda hiztegia ez dago kargatua!", kMessageTitle);
    return;
  }
  try {
    core::text_language = ph::object(ph::object(word_app).Selection()).LanguageID();
  } catch (const platform::RuntimeError& e) {
    // A selection that is not set counts as Basque text; any other failure leaves text_language as
    // the last consultation set it.
    if (e.number() == ph::kErrObjectNotSet) core::text_language = core::kBasqueLanguage;
  } catch (...) {
  }
  try {
    s.set_word_range(ph::object(word_app).ActiveWindow()->Selection()->Words()->Item(1));
  } catch (const platform::RuntimeError& e) {
    // Only a missing document or selection stops with a message; any other failure still opens the
    // window, with no new word range handed to it.
    if (e.number() == ph::kErrNoDocument || e.number() == ph::kErrObjectNotSet) {
      platform::show_message("Ireki ezazu dokumentu bat bertako esaldia aztertzeko.", kMessageTitle);
      return;
    }
  } catch (...) {
  }
  try {
    s.show_consultation_window();
  } catch (...) {
  }
}

}  // namespace quorvane::host
