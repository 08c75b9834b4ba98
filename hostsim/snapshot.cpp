/*
 * Copies a command bar's controls into plain ControlSnapshot values and renders them as an
 * indented text tree or as a JSON array. snapshot reads the host's Controls collection and
 * descends only into pop-ups; format_tree and format_json each start an empty string and hand it
 * to a recursive helper that appends to it.
 */
#include "hostsim/snapshot.h"

#include "platform/text.h"

namespace hostsim {
namespace {

void tree(const std::vector<ControlSnapshot>& controls, int depth, std::string& out) {
  for (const ControlSnapshot& c : controls) {
    // Indent grows by two spaces per level, so a group-starting control at depth 2 begins with
    // four spaces and then "| ".
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += c.begin_group ? "| " : "  ";
    out += c.caption;
    if (c.type == platform::host::ControlType::kPopup) out += " >";
    // A face of 0 marks a control without an image and prints nothing.
    if (c.face_id != 0) out += " [face " + std::to_string(c.face_id) + "]";
    out += '\n';
    tree(c.controls, depth + 1, out);
  }
}

}  // namespace


namespace {

void json(const std::vector<ControlSnapshot>& controls, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlSnapshot& c = controls[i];
    if (i > 0) out += ", ";
    out += "{\"type\": ";
    // Every type other than a pop-up is written as "button".
    out += c.type == platform::host::ControlType::kPopup ? "\"popup\"" : "\"button\"";
    out += ", \"caption\": ";
    platform::append_json_string(c.caption, out);
    out += ", \"tag\": ";
    platform::append_json_string(c.tag, out);
    out += ", \"face\": " + std::to_string(c.face_id);
    out += c.begin_group ? ", \"group\": true" : ", \"group\": false";
    out += ", \"controls\": ";
    json(c.controls, out);
    out += '}';
  }
  out += ']';
}

}  // namespace

std::vector<ControlSnapshot> snapshot(platform::host::Controls& controls) {
  std::vector<ControlSnapshot> out;
  // The host's collection is numbered from 1 to Count inclusive.
  for (std::int32_t i = 1; i <= controls.Count(); ++i) {
    auto c = controls.Item(i);
    ControlSnapshot s;
    s.type = c->Type();
    s.caption = c->Caption();
    s.tag = c->Tag();
    s.begin_group = c->BeginGroup();
    // A pop-up keeps its nested controls and a face of 0; any other control keeps its face and no
    // children.
    if (s.type == platform::host::ControlType::kPopup) {
      s.controls = snapshot(*c->Controls());
    } else {
      s.face_id = c->FaceId();
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string format_tree(const std::vector<ControlSnapshot>& controls) {
  std::string out;
  tree(controls, 0, out);
  return out;
}

std::string format_json(const std::vector<ControlSnapshot>& controls) {
  std::string out;
  json(controls, out);
  return out;
}

}  // namespace hostsim
