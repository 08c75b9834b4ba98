/*
 * Builds the about window's content as plain data and manages the window's life.
 * about_window_content lists the title, the client size, the pictures and the labels top to
 * bottom, with every layout number converted through to_pixels. Show builds that content only
 * while the window is unloaded, reading the web and support addresses from the add-in settings,
 * and asks the toolkit for a view. Unload drops the view and clears loaded_, so the next Show
 * reads the settings again.
 */
#include "addin/ui/frmBuruz.h"

#include <utility>

#include "addin/core/settings.h"
#include "addin/ui/window_layout.h"
#include "addin/ui/window_toolkit.h"
#include "platform/runtime_error.h"

namespace quorvane::ui {
namespace {

// Converts each of the four layout numbers with to_pixels and always uses kWindowFont; the point
// size and the bold flag are passed through unchanged.
AboutLabel label(const char* name, std::string text, int left, int top, int width, int height, double points,
                 bool bold = false) {
  return AboutLabel{name,          std::move(text), to_pixels(left), to_pixels(top), to_pixels(width),
                    to_pixels(height), kWindowFont, points,         bold};
}

// Converts the same way for a picture, which carries the key of its image instead of a text and
// has no font.
AboutPicture picture(const char* name, const char* key, int left, int top, int width, int height) {
  return AboutPicture{name, key, to_pixels(left), to_pixels(top), to_pixels(width), to_pixels(height)};
}

}  // namespace

AboutWindowContent about_window_content(const std::string& web_address, const std::string& support_email) {
  AboutWindowContent c;
  c.title = "Tolmeda EU/FR Hiztegia";
  c.width = to_pixels(kAboutClientWidth);
  c.height = to_pixels(kAboutClientHeight);
  // Top to bottom, which is also the order of the focus chain.
  c.pictures.push_back(picture("Image1", kPictureLogo, 240, 120, 885, 1605));
  c.labels.push_back(label("Label1", kAboutTitleLine, 2160, 360, 5055, 855, 9.75, true));
  c.labels.push_back(label("Label2", "Tolmeda hiztegigintza-taldeak argitaratua", 2160, 1200, 5415, 375, 8.25));
  c.pictures.push_back(picture("Image2", kPictureSecondLogo, 360, 1920, 525, 675));
  c.labels.push_back(label("Label3", "Argitalpen-eskubide guztiak Tolmeda hiztegiaren egileenak dira.", 2160, 1800,
                           5535, 495, 9));
  c.pictures.push_back(picture("Image3", kPictureFundingLogo, 120, 3240, 1755, 570));
  c.labels.push_back(label("Label7", "Hiztegi honek diru-laguntza publikoa jaso du.", 2160, 3240, 5295, 495, 9));
  // The web and e-mail addresses take the second and third lines of this label, which is why its
  // box is taller than those of the one-line labels.
  c.labels.push_back(label("Label5",
                           "Word-erako integrazioaren softwarea: Ibarkel enpresa\n" + web_address + "\n" +
                               support_email,
                           2160, 4320, 5175, 975, 8.25));
  c.labels.push_back(label("Label6", "Euskarazko lematizatzailea: Vastrel", 2160, 5400, 4455, 495, 8.25));
  return c;
}

void frmBuruz::Show() {
  if (!loaded_) {
    core::Settings settings;
    // When the settings cannot be read, only the support address is filled from its own source;
    // the web address keeps whatever a default-constructed Settings holds.
    try {
      settings = core::addin_settings();
    } catch (const platform::RuntimeError&) {
      settings.support_email = core::addin_support_email();
    }
    content_ = about_window_content(settings.web_address, settings.support_email);
    loaded_ = true;
    // Without a toolkit the content is still built and loaded_ is set, so content() answers, and
    // show_window below is skipped because view_ stays null.
    if (WindowToolkit* toolkit = window_toolkit()) view_ = toolkit->create_about_view(content_, *this);
  }
  if (view_) view_->show_window();
}

void frmBuruz::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  // std::exchange clears view_ before unload runs, and loaded_ is already false, so a Closed event
  // raised during unload returns at once without reaching the view again.
  if (AboutWindowView* view = std::exchange(view_, nullptr)) view->unload();
}

}  // namespace quorvane::ui
