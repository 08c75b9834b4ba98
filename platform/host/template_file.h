// The host's template files: command bars, their controls and macros in a
// small declarative text format (UTF-8):
//
//     tolmeda-template 1
//     # a comment
//     reference Quorvane
//     bar "Tolmeda EU/FR Hiztegia"
//       popup caption="Kontsulta EU/FR" tag="Kontsulta" action="KontsultaEguneratu"
//       end
//       button caption="Informazio gehiago" face=487 action="InformazioGehiago" group
//     end
//     macro KontsultaEguneratu AddIn.Kontsulta_Eguneratu_EUFR
//
// The first line names the format.  `reference` names the add-in library
// whose application object the macros reach (the part of its ProgID before
// the "."); `bar` adds controls to the bar of that name (the host's own
// "Menu Bar" included), making the bar when it does not exist; `popup` opens
// a pop-up whose controls follow up to its `end`; attributes are caption,
// tag, face, action and the flag group (a group start).  A macro is a name
// and a call: an object of the referenced library, ".", and a member.
// Strings are in double quotes with \" and \\ as escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/command_bars.h"

namespace platform::host {

inline constexpr char kTemplateFormatLine[] = "tolmeda-template 1";
// Larger files are refused rather than read.
inline constexpr std::size_t kMaxTemplateFileBytes = 1 << 20;
// Pop-ups inside pop-ups, counted from the bar.
inline constexpr int kMaxTemplateDepth = 8;

struct ControlDefinition {
  ControlType type = ControlType::kButton;
  std::string caption;
  std::string tag;
  std::int32_t face_id = 0;
  bool begin_group = false;
  std::string action;
  std::vector<ControlDefinition> controls;  // of a pop-up
};

struct BarDefinition {
  std::string name;
  std::vector<ControlDefinition> controls;
};

struct MacroDefinition {
  std::string name;
  std::string object;  // "AddIn"
  std::string member;  // "Kontsulta_Eguneratu_EUFR"
};

struct TemplateDefinition {
  std::string reference;
  std::vector<BarDefinition> bars;
  std::vector<MacroDefinition> macros;
};

class ControlsImpl;

// Adds the defined controls (and a pop-up's own, at every depth) to `into`,
// made by `owner`, the template's full name.
void build_controls(ControlsImpl& into, const std::vector<ControlDefinition>& definitions, const std::string& owner);

// Throws std::invalid_argument naming the line for anything malformed.
TemplateDefinition parse_template(std::string_view text);
// Reads and parses a file; failures throw std::invalid_argument naming it.
TemplateDefinition read_template_file(const std::string& path);

}  // namespace platform::host
