// Where the consultation window's controls sit, in twips, as the window was
// designed.  A toolkit turns them into its own units (pixels = twips / 15).
// Controls of the two tabs are placed inside the tab control `karpetak`
// (origin at its top left corner, tab strip included); the others inside the
// window's client area.
#pragma once

#include <array>
#include <string_view>

namespace quorvane::ui {

inline constexpr int kTwipsPerPixel = 15;
constexpr int to_pixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

enum class ControlKind { kTabs, kButton, kPictureButton, kLabel, kRichText, kDropDown, kListBox, kTextBox,
                         kOption, kPicture };

// Which surface a control lies on: the window, or a tab of karpetak.
enum class Surface { kWindow, kContextTab, kConsultTab };

struct ControlPlace {
  std::string_view name;
  ControlKind kind;
  Surface surface;
  int left, top, width, height;  // twips
  int tab_index;                 // order of the focus chain; -1 none
};

inline constexpr int kConsultationClientWidth = 8520;
inline constexpr int kConsultationClientHeight = 5430;
inline constexpr int kAboutClientWidth = 8505;
inline constexpr int kAboutClientHeight = 6315;

// The context box and the direction labels use Verdana; the direction labels
// are bold 9.75 pt, everything else 8.25 pt.
inline constexpr char kWindowFont[] = "Verdana";
inline constexpr double kWindowFontPoints = 8.25;
inline constexpr double kDirectionFontPoints = 9.75;

// clang-format off
inline constexpr std::array kConsultationLayout = {
  ControlPlace{"karpetak",              ControlKind::kTabs,          Surface::kWindow,      120,  240, 8055, 2460, 0},
  // The context tab.
  ControlPlace{"cmdAurrekoEsaldira",    ControlKind::kPictureButton, Surface::kContextTab,  120, 1080,  495,  320, 8},
  ControlPlace{"cmdAurrekoHitzera",     ControlKind::kPictureButton, Surface::kContextTab,  600,  960,  375,  495, 9},
  ControlPlace{"cmdHurrengoHitzera",    ControlKind::kPictureButton, Surface::kContextTab,  960,  960,  375,  495, 10},
  ControlPlace{"cmdHurrengoEsaldira",   ControlKind::kPictureButton, Surface::kContextTab, 1320, 1080,  495,  320, 11},
  ControlPlace{"rtxtHitzaEtaIngurunea", ControlKind::kRichText,      Surface::kContextTab, 2280,  600, 5415, 1335, 12},
  ControlPlace{"lblNorantzaEsaldiaEzk", ControlKind::kLabel,         Surface::kContextTab,  120, 2040, 1095,  255, -1},
  ControlPlace{"imgGeziaNorantza",      ControlKind::kPicture,       Surface::kContextTab, 1200, 1995,  420,  390, -1},
  ControlPlace{"lblNorantzaEsaldiaEsk", ControlKind::kLabel,         Surface::kContextTab, 1680, 2040, 1215,  255, -1},
  // The consult tab: the typed word and the direction frame.
  ControlPlace{"lblHitza",              ControlKind::kLabel,         Surface::kConsultTab,  240,  660,  855,  255, 1},
  ControlPlace{"txtHitza",              ControlKind::kTextBox,       Surface::kConsultTab, 1200,  600, 3855,  315, 2},
  ControlPlace{"optEusGaz",             ControlKind::kOption,        Surface::kConsultTab, 1200, 1140,  255,  255, 3},
  ControlPlace{"lblgoiezk",             ControlKind::kLabel,         Surface::kConsultTab, 1560, 1140, 1095,  255, -1},
  ControlPlace{"imggoi",                ControlKind::kPicture,       Surface::kConsultTab, 2640, 1080,  420,  390, -1},
  ControlPlace{"lblgoiesk",             ControlKind::kLabel,         Surface::kConsultTab, 3120, 1140, 1215,  255, -1},
  ControlPlace{"optGazEus",             ControlKind::kOption,        Surface::kConsultTab, 1200, 1620,  255,  255, 4},
  ControlPlace{"lblbeheezk",            ControlKind::kLabel,         Surface::kConsultTab, 1560, 1620, 1095,  255, -1},
  ControlPlace{"imgbehe",               ControlKind::kPicture,       Surface::kConsultTab, 2640, 1560,  420,  390, -1},
  ControlPlace{"lblbeheesk",            ControlKind::kLabel,         Surface::kConsultTab, 3120, 1620, 1215,  255, -1},
  ControlPlace{"cmdItzuli",             ControlKind::kButton,        Surface::kConsultTab, 5640,  600, 1575,  495, 5},
  ControlPlace{"cmdGarbitu",            ControlKind::kButton,        Surface::kConsultTab, 5640, 1200, 1575,  495, 6},
  // Below the tabs.
  ControlPlace{"lblLema",               ControlKind::kLabel,         Surface::kWindow,      240, 2880,  660,  255, 13},
  ControlPlace{"lblLemaKop",            ControlKind::kLabel,         Surface::kWindow,      870, 2880,  735,  255, -1},
  ControlPlace{"cmbLema",               ControlKind::kDropDown,      Surface::kWindow,      240, 3120, 1815,  315, 14},
  ControlPlace{"lblKategoria",          ControlKind::kLabel,         Surface::kWindow,      240, 3600,  975,  255, 15},
  ControlPlace{"lblKategoriaKop",       ControlKind::kLabel,         Surface::kWindow,     1200, 3600,  735,  255, -1},
  ControlPlace{"cmbKategoria",          ControlKind::kDropDown,      Surface::kWindow,      240, 3840, 1815,  315, 16},
  ControlPlace{"lblOrdainak",           ControlKind::kLabel,         Surface::kWindow,     3240, 2880, 1335,  255, 17},
  ControlPlace{"lsbOrdainak",           ControlKind::kListBox,       Surface::kWindow,     3240, 3120, 3360, 2010, 18},
  ControlPlace{"cmdAdos",               ControlKind::kButton,        Surface::kWindow,     6720, 3360, 1575,  495, 19},
  ControlPlace{"cmdLaguntza",           ControlKind::kButton,        Surface::kWindow,     6720, 3960, 1575,  495, 20},
  ControlPlace{"cmdHizkuntzaAldatu",    ControlKind::kButton,        Surface::kWindow,     6720, 4560, 1575,  495, 21},
  ControlPlace{"imgTolmeda",            ControlKind::kPicture,       Surface::kWindow,      240, 4320, 2805,  870, -1},
};
// clang-format on

// The place of a control by name; null when there is none.
constexpr const ControlPlace* find_place(std::string_view name) {
  for (const auto& place : kConsultationLayout) {
    if (place.name == name) return &place;
  }
  return nullptr;
}

}  // namespace quorvane::ui
