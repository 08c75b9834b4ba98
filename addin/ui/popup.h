// The quick consultation popup: a drop-down on the add-in's toolbar and on
// the host's menu bar that lists, for the word at the cursor, its lemmas by
// category with the dictionary's lines.  Rebuilt from scratch at every
// opening; choosing an entry does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "addin/core/consult.h"
#include "platform/host/application.h"
#include "platform/ordered_map.h"

namespace quorvane::ui {

inline constexpr char kToolbarName[] = "Tolmeda EU/FR Hiztegia";
inline constexpr char kPopupTag[] = "Kontsulta";
inline constexpr char kMenuBarName[] = "Menu Bar";
inline constexpr char kMenuCaption[] = "Tolmeda EU/FR Hiztegia";
inline constexpr char kMenuPopupCaption[] = "Kontsulta EU/F&R";

// Built-in images of the popup's messages.
inline constexpr std::int32_t kFaceNotLoaded = 1019;
inline constexpr std::int32_t kFaceNotice = 463;

inline constexpr char kNotLoaded[] = "Tolmeda Hiztegia ez dago kargatua";
inline constexpr char kNoTranslation[] = "Ez du itzulpena aurkitu";
inline constexpr char kCurrentLanguage[] = " da uneko hizkuntza";
inline constexpr char kSenseSeparator[] = "   ------------------------";
// The only host version whose e-mail editor can show the popup.
inline constexpr char kEmailPopupVersion[] = "10.0";

// What a build of the popup works with: the host, whether the dictionary
// engine is loaded, and the consultation of one form in a text language.
struct PopupServices {
  std::shared_ptr<platform::host::Application> app;
  std::function<bool()> engine_loaded;
  std::function<core::ConsultResult(const std::string& form, std::int32_t language)> consult;
};

// The host-version guard of both entry points: in an e-mail message of any
// host version but kEmailPopupVersion it shows the notice and answers false.
// Failures go to the caller.
bool host_version_allows_popup(platform::host::Application& app);

// Empties and refills the popup of the bar CBR_NAME: the toolbar's for
// kToolbarName, the menu bar's for any other name.  The other three
// arguments are ignored.  Sets core::text_language to the language of the
// host's selection.  Returns the popup, or null when the build was
// abandoned.  Never raises.
std::shared_ptr<platform::host::Control> CreateAddInCommandBarButtonPopup(std::string& CBR_NAME,
                                                                         std::string& CTL_NAME,
                                                                         std::string& CTL_KEY,
                                                                         std::string& CTL_CAPTION,
                                                                         const PopupServices& services);

// Deletes every control of a popup, children before parents, down to three
// levels below it.  The popup itself stays.  Failures go to the caller.
void empty_popup(platform::host::Control& popup);

// Sub-menu tag to the section bodies collected for it, joined by "<A>", as
// the last build left them.
const platform::OrderedMap& popup_texts();

}  // namespace quorvane::ui
