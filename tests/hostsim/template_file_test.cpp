/*
 * Checks parse_template on the template text format. That format has a header line, a reference,
 * bars holding nested popups and buttons that end closes, and macro lines. Malformed input must be
 * refused with std::invalid_argument, whose message names the line. The parser is called directly
 * on in-memory strings, so each test builds its own input and inspects the TemplateDefinition it
 * gets back.
 */
#include "platform/host/template_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform::host {
namespace {

TEST(TemplateFile, ReadsBarsControlsAndMacros) {
  const TemplateDefinition t = parse_template(R"(# comment
tolmeda-template 1
reference Quorvane
bar "Tolmeda EU/FR Hiztegia"
  popup caption="Kontsulta EU/FR" tag="Kontsulta" action="KontsultaEguneratu"
  end
  button caption="Say \"hi\" \\ now" face=487 group action=Hi
end
bar "Menu Bar"
  popup caption="Tolmeda EU/FR Hiztegia"
    popup caption="Kontsulta EU/F&R" action="Menuko"
    end
  end
end
macro KontsultaEguneratu AddIn.Kontsulta_Eguneratu_EUFR
)");
  EXPECT_EQ(t.reference, "Quorvane");
  ASSERT_EQ(t.bars.size(), 2u);
  ASSERT_EQ(t.bars[0].controls.size(), 2u);
  const ControlDefinition& popup = t.bars[0].controls[0];
  EXPECT_EQ(popup.type, platform::host::ControlType::kPopup);
  EXPECT_EQ(popup.tag, "Kontsulta");
  EXPECT_EQ(popup.action, "KontsultaEguneratu");
  const ControlDefinition& button = t.bars[0].controls[1];
  EXPECT_EQ(button.caption, "Say \"hi\" \\ now");
  EXPECT_EQ(button.face_id, 487);
  EXPECT_TRUE(button.begin_group);
  EXPECT_EQ(button.action, "Hi");
  // The second bar's popup holds a popup of its own, so controls nest as
  // bars[1].controls[0].controls[0], and the & in its caption is kept as a plain character.
  ASSERT_EQ(t.bars[1].controls[0].controls.size(), 1u);
  EXPECT_EQ(t.bars[1].controls[0].controls[0].caption, "Kontsulta EU/F&R");
  ASSERT_EQ(t.macros.size(), 1u);
  // The macro line's second word is split at the dot into object and member.
  EXPECT_EQ(t.macros[0].object, "AddIn");
  EXPECT_EQ(t.macros[0].member, "Kontsulta_Eguneratu_EUFR");
}

TEST(TemplateFile, RefusesWhatIsNotATemplate) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "line 0: not a template (empty)"},
      {"binary", "\x7f" "ELF", "line 1: not a template (the first line must be \"tolmeda-template 1\")"},
      {"unknown keyword", "tolmeda-template 1\nwindow x", "line 2: unknown keyword \"window\""},
      {"button outside a bar", "tolmeda-template 1\nbutton caption=x", "line 2: button outside a bar"},
      {"unclosed bar", "tolmeda-template 1\nbar \"x\"", "line 2: a bar or popup is not closed with end"},
      {"stray end", "tolmeda-template 1\nend", "line 2: end without bar or popup"},
      {"unclosed string", "tolmeda-template 1\nbar \"x", "line 2: a string is not closed"},
      {"bad face", "tolmeda-template 1\nbar x\nbutton face=abc\nend", "line 3: face must be a number"},
      {"unknown attribute", "tolmeda-template 1\nbar x\nbutton colour=red\nend", "line 3: unknown attribute \"colour\""},
      {"macro without member", "tolmeda-template 1\nmacro M AddIn", "line 2: a macro calls OBJECT.MEMBER"},
  };
  // Each case must throw std::invalid_argument with exactly the given text. Returning normally is
  // a failure, and any other exception type fails the test through gtest's own handling.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse_template(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(TemplateFile, ALineOfBlanksIsAnEmptyLine) {
  // Lines holding only spaces and tabs are skipped rather than read as an unknown keyword,
  // including the last one, which has no newline after it.
  const TemplateDefinition t = parse_template("tolmeda-template 1\n\t\nbar x\n \t \n  button caption=b\nend\n\t");
  ASSERT_EQ(t.bars.size(), 1u);
  EXPECT_EQ(t.bars[0].controls.size(), 1u);
}

TEST(TemplateFile, NestingIsBounded) {
  std::string text = "tolmeda-template 1\nbar x\n";
  // One more popup than kMaxTemplateDepth, each opened inside the previous one under a single bar;
  // the parser must reject this with invalid_argument.
  for (int i = 0; i < kMaxTemplateDepth + 1; ++i) text += "popup caption=p\n";
  EXPECT_THROW(parse_template(text), std::invalid_argument);
}

}  // namespace
}  // namespace platform::host
