/*
 * Turns template text into a tree of definitions, and a list of control definitions into live
 * controls. read_template_file checks the file size, reads the bytes and hands them to
 * parse_template. parse_template walks the text line by line, splits each line with tokenize and
 * reads button and popup lines with parse_control. Every syntax error goes through bad as
 * std::invalid_argument carrying the line number, and read_template_file puts the path in front of
 * it. build_controls takes the controls of a parsed bar and recurses into each pop-up's own list.
 */
#include "platform/host/template_file.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/host/command_bar_objects.h"
#include "platform/text.h"

namespace platform::host {

// Recurses once per pop-up level, and parse_template refuses nesting deeper than
// kMaxTemplateDepth, so a parsed template bounds the recursion.
void build_controls(ControlsImpl& into, const std::vector<ControlDefinition>& definitions, const std::string& owner) {
  for (const ControlDefinition& d : definitions) {
    auto c = into.add_owned(d.type, false, owner);
    c->SetCaption(d.caption);
    c->SetTag(d.tag);
    // Only buttons receive the face id; a face value read for a pop-up is not applied here.
    if (d.type == ControlType::kButton) c->SetFaceId(d.face_id);
    c->SetBeginGroup(d.begin_group);
    c->SetOnAction(d.action);
    // A definition's child controls are built only when the new control exposes a dropdown.
    if (c->dropdown()) build_controls(*c->dropdown()->controls(), d.controls, owner);
  }
}

namespace {

// Every parse error passes through here, so each message starts with "line N: ", and
// read_template_file later adds the path before it.
[[noreturn]] void bad(std::size_t line, const std::string& why) {
  throw std::invalid_argument("line " + std::to_string(line) + ": " + why);
}

struct Token {
  std::string text;
  bool quoted = false;
};

// Words, NAME=VALUE pairs (kept as one token with the value unquoted after
// "=") and quoted strings.
std::vector<Token> tokenize(std::string_view line, std::size_t number) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token t;
    // A token runs to the next blank outside quotes, and quoted parts join it without their
    // quotes: caption="A B" becomes the one token caption=A B, with quoted set.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        t.quoted = true;
        ++i;
        for (;;) {
          if (i >= line.size()) bad(number, "a string is not closed");
          if (line[i] == '"') break;
          if (line[i] == '\\') {
            // Only a quote or a backslash may follow a backslash; the escaped character itself is
            // then copied, so \" yields one quote.
            if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
              bad(number, "only \\\" and \\\\ may be escaped");
            }
            ++i;
          }
          t.text.push_back(line[i++]);
        }
        // Steps over the closing quote; text that follows with no blank between joins the same
        // token.
        ++i;
      } else {
        t.text.push_back(line[i++]);
      }
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// The keyword alone sets the type, so any first word but popup gives a button. A bare, unquoted
// group sets the flag, and every other token must be NAME=VALUE; a repeated name overwrites the
// earlier value.
ControlDefinition parse_control(const std::vector<Token>& tokens, std::size_t number) {
  ControlDefinition c;
  c.type = tokens[0].text == "popup" ? ControlType::kPopup : ControlType::kButton;
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    const std::string& t = tokens[k].text;
    if (t == "group" && !tokens[k].quoted) {
      c.begin_group = true;
      continue;
    }
    const auto equals = t.find('=');
    if (equals == std::string::npos) bad(number, "unknown attribute \"" + t + "\"");
    const std::string name = t.substr(0, equals);
    const std::string value = t.substr(equals + 1);
    if (name == "caption") {
      c.caption = value;
    } else if (name == "tag") {
      c.tag = value;
    } else if (name == "action") {
      c.action = value;
    } else if (name == "face") {
      const char* end = value.data() + value.size();
      // from_chars must consume the whole value as a non-negative int32: face=487 passes, while
      // face=48x, face=-1, an empty face= and a number past the int32 range fail.
      auto [p, ec] = std::from_chars(value.data(), end, c.face_id);
      if (ec != std::errc() || p != end || c.face_id < 0) bad(number, "face must be a number");
    } else {
      bad(number, "unknown attribute \"" + name + "\"");
    }
  }
  return c;
}

}  // namespace

TemplateDefinition parse_template(std::string_view text) {
  TemplateDefinition def;
  std::vector<std::vector<ControlDefinition>*> open;  // the bar, then each open pop-up
  std::size_t number = 0;
  bool format_seen = false;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view raw = text.substr(0, eol);
    // The last line may lack a newline; text then becomes empty and the loop ends after this line.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++number;
    // Accepts CRLF line ends.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view line = platform::trim_spaces(raw);
    // Blank and # lines are skipped before the format check, so comments may come before the
    // format line.
    if (line.empty() || line.front() == '#') continue;
    if (!format_seen) {
      if (line != kTemplateFormatLine) bad(number, "not a template (the first line must be \"" + std::string(kTemplateFormatLine) + "\")");
      format_seen = true;
      continue;
    }
    const std::vector<Token> tokens = tokenize(line, number);
    if (tokens.empty()) continue;  // tabs only: a blank line
    const std::string& word = tokens[0].text;
    if (tokens[0].quoted) bad(number, "a line must start with a keyword");
    if (word == "reference") {
      if (tokens.size() != 2) bad(number, "reference takes one name");
      // A second reference line replaces the first.
      def.reference = tokens[1].text;
    } else if (word == "bar") {
      if (!open.empty()) bad(number, "a bar inside a bar");
      if (tokens.size() != 2 || tokens[1].text.empty()) bad(number, "bar takes one name");
      def.bars.push_back(BarDefinition{tokens[1].text, {}});
      // def.bars grows only while open is empty, so this pointer to the bar's controls stays valid
      // until its end.
      open.push_back(&def.bars.back().controls);
    } else if (word == "button" || word == "popup") {
      if (open.empty()) bad(number, word + " outside a bar");
      ControlDefinition c = parse_control(tokens, number);
      open.back()->push_back(std::move(c));
      if (word == "popup") {
        // open counts the bar plus the open pop-ups. With a limit of 8, a pop-up is refused when 8
        // levels are already open, so at most 7 pop-ups nest inside a bar.
        if (static_cast<int>(open.size()) >= kMaxTemplateDepth) bad(number, "pop-ups nested too deep");
        // Nothing is added to the parent list until this pop-up's end pops it, so the parent
        // cannot reallocate and move the vector this pointer names.
        open.push_back(&open.back()->back().controls);
      }
    } else if (word == "end") {
      if (tokens.size() != 1) bad(number, "end takes nothing");
      if (open.empty()) bad(number, "end without bar or popup");
      open.pop_back();
    } else if (word == "macro") {
      if (!open.empty()) bad(number, "a macro inside a bar");
      if (tokens.size() != 3) bad(number, "macro takes a name and a call");
      const std::string& call = tokens[2].text;
      const auto dot = call.find('.');
      // Splits at the first dot, which needs text on both sides: a.b.c gives object a and member
      // b.c.
      if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) bad(number, "a macro calls OBJECT.MEMBER");
      def.macros.push_back(MacroDefinition{tokens[1].text, call.substr(0, dot), call.substr(dot + 1)});
    } else {
      bad(number, "unknown keyword \"" + word + "\"");
    }
  }
  if (!format_seen) bad(number, "not a template (empty)");
  if (!open.empty()) bad(number, "a bar or popup is not closed with end");
  return def;
}

// The size is checked before opening, so an oversized file is refused without being read.
TemplateDefinition read_template_file(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw std::invalid_argument(path + ": cannot be read");
  if (size > kMaxTemplateFileBytes) throw std::invalid_argument(path + ": too large for a template");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // Counts as unreadable when the stream failed without reaching end of file, as when opening
  // failed.
  if (!in && !in.eof()) throw std::invalid_argument(path + ": cannot be read");
  try {
    return parse_template(content.str());
  } catch (const std::invalid_argument& e) {
    // Parse errors come out as "PATH, line N: why".
    throw std::invalid_argument(path + ", " + e.what());
  }
}

}  // namespace platform::host
