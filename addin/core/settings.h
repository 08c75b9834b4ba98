// The add-in's settings, in Quorvane.ini in the add-in's folder:
//
//   [Support]
//   Email=...        support e-mail address shown in error messages
//   Web=...          the supporting company's web address
//   [Help]
//   Viewer=...       program that opens the help files (path as one argument)
//   [Categories]
//   Key=...          the 10-character key of the scrambled category files
//
// A missing file or key gives the default value below.
#pragma once

#include <cstddef>
#include <string>

namespace quorvane::core {

inline constexpr char kSettingsFile[] = "Quorvane.ini";

inline constexpr char kDefaultSupportEmail[] = "laguntza@ibarkel.example";
inline constexpr char kDefaultWebAddress[] = "www.ibarkel.example";
inline constexpr char kDefaultHelpViewer[] = "xdg-open";
inline constexpr char kDefaultCategoryKey[] = "Kt7Rq2Vx9M";
inline constexpr std::size_t kCategoryKeyLength = 10;

struct Settings {
  std::string support_email = kDefaultSupportEmail;
  std::string web_address = kDefaultWebAddress;
  std::string help_viewer = kDefaultHelpViewer;
  std::string category_key = kDefaultCategoryKey;
};

// Reads a settings file.  Raises platform::RuntimeError when the file cannot
// be read or is malformed, or when the category key is not 10 ASCII letters
// and digits.
Settings read_settings(const std::string& path);

// The settings of the add-in's folder, read afresh.
Settings addin_settings();

// The support address of the add-in's folder settings, for messages that
// must reach the user whatever state the settings are in: the default when
// the file cannot be read or parsed.  A bad category key does not matter
// here.  Never raises.
std::string addin_support_email();

}  // namespace quorvane::core
