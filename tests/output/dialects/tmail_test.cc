// The T-mail section, end to end, as "tmail" and as "tmailn": the links
// declared by flavour, then mail and files lines that end in their link,
// wrapped lines included.
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;

const test::DialectSyntax kTMail = {"tmail", "T-mail", ';'};
const test::DialectSyntax kTMailNamed = {"tmailn", "T-mail", ';'};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "; *** Direct links\n"
     "Direct  /1.*\n"
     "Direct  /2.*\n"
     "Direct  243/68.*\n"
     "Priority  /1\n"
     "Hold  243/68\n"
     "; *** Nodes\n"
     "Mail   /11 /12 /13 2:240/1\n"
     "Files  /11 /12 /13 2:240/1\n"
     "Mail   243/1 2:243/68\n"
     "; *** Nets\n"
     "Mail   241/* 2:240/1\n"
     "Files  241/* 2:240/1\n"
     "Mail   242/* 2:240/2\n"
     "; *** Zones\n"
     "Mail   3:*/* 2:240/2\n"
     "; *** Default\n"
     "Mail   *:*/* 2:240/1\n"
     "Files  *:*/* 2:240/1\n",
     ""},
    // No mail line for an idle link; the net link is declared in the Nets
    // section only.
    {test::kIdleLinks,
     "; *** Direct links\n"
     "Direct  /5.*\n"
     "Hold  /5\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "Direct  244/*.*\n"
     "Priority  244/*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kPatternLink,
     "; *** Direct links\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "Direct  244/*.*\n"
     "Priority  244/*\n"
     "Mail   245/* 2:244/*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // A Normal link has a Direct line of its own and nothing more.
    {test::kNormalLink,
     "; *** Direct links\n"
     "Direct  /6.*\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "Mail   246/* 2:240/6\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // Declared once per flavour, and once more as Priority.
    {test::kTwoFlavours,
     "; *** Direct links\n"
     "Direct  /3.*\n"
     "Direct  /3.*\n"
     "Priority  /3\n"
     "; *** Nodes\n"
     "Mail   /30 2:240/3\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // Broken after /112, where the line reached 64; both lines end in the
    // link.
    {test::kLongLine,
     "; *** Direct links\n"
     "Direct  /1.*\n"
     "; *** Nodes\n"
     "Mail   /101 /102 /103 /104 /105 /106 /107 /108 /109 /110 /111 /112 2:240/1\n"
     "Mail   /113 /114 /115 2:240/1\n"
     "Files  /101 /102 /103 /104 /105 /106 /107 /108 /109 /110 /111 /112 2:240/1\n"
     "Files  /113 /114 /115 2:240/1\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // The unrouted list comes after the section: its long line does not end
    // in the last link.
    {test::kUnrouted,
     "; *** Direct links\n"
     "Direct  /1.*\n"
     "Priority  /1\n"
     "; *** Nodes\n"
     "Mail   /7 2:240/1\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:250/1 2:250/2 2:250/3 2:250/4 2:250/5 2:250/6 2:250/7 2:250/8\n"
     "; >>>  2:250/9\n"},
    {test::kNoLinks,
     "; *** Direct links\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
};

// The named form differs in the labels of the mail and files lines (and,
// through their length, in where a long line wraps).
std::string Named(std::string text) {
  for (auto [plain, named] : {std::pair<std::string, std::string>{"\nMail  ", "\nMail-For  "},
                              {"\nFiles ", "\nFiles-For "}}) {
    for (std::size_t at = text.find(plain); at != std::string::npos;
         at = text.find(plain, at + named.size())) {
      text.replace(at, plain.size(), named);
    }
  }
  return text;
}

TEST(TMailTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kTMail, c);
}

// The longer labels make the lines reach 64 one entry earlier.
const DialectCase kNamedLongLine = {
    test::kLongLine,
    "; *** Direct links\n"
    "Direct  /1.*\n"
    "; *** Nodes\n"
    "Mail-For   /101 /102 /103 /104 /105 /106 /107 /108 /109 /110 /111 2:240/1\n"
    "Mail-For   /112 /113 /114 /115 2:240/1\n"
    "Files-For  /101 /102 /103 /104 /105 /106 /107 /108 /109 /110 /111 2:240/1\n"
    "Files-For  /112 /113 /114 /115 2:240/1\n"
    "; *** Nets\n"
    "; *** Zones\n"
    "; *** Default\n",
    ""};

TEST(TMailTest, TheNamedFormWritesMailForAndFilesFor) {
  for (const DialectCase& c : kCases) {
    if (&c.input == &test::kLongLine) continue;
    test::ExpectSection(kTMailNamed, {c.input, Named("\n" + c.body).substr(1), c.unrouted});
  }
  test::ExpectSection(kTMailNamed, kNamedLongLine);
}

}  // namespace
}  // namespace weave
