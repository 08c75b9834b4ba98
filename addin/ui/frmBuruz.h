// The about window frmBuruz: the product's title, its credit lines and three
// pictures.  It has no controls of its own; the user closes it with the
// window's close box.
#pragma once

#include <string>

#include "addin/ui/window_views.h"

namespace quorvane::ui {

inline constexpr char kAboutTitleLine[] =
    "Tolmeda EU/FR Hiztegi elebiduna (Euskara-Frantsesa/Française-Basque) Microsoft® Word 2000/2002rako";

// What the window shows, with the support company's web and e-mail
// addresses.
AboutWindowContent about_window_content(const std::string& web_address, const std::string& support_email);

class frmBuruz : public AboutWindowEvents {
 public:
  frmBuruz() = default;
  frmBuruz(const frmBuruz&) = delete;
  frmBuruz& operator=(const frmBuruz&) = delete;

  bool loaded() const { return loaded_; }
  // Loads the window when needed (reading the addresses from the settings)
  // and shows it, not modal.
  void Show();
  void Unload();
  void Closed() override { Unload(); }

  const AboutWindowContent& content() const { return content_; }

 private:
  bool loaded_ = false;
  AboutWindowView* view_ = nullptr;
  AboutWindowContent content_;
};

}  // namespace quorvane::ui
