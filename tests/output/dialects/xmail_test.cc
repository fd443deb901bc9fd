// The xmail dialect, end to end.
#include <gtest/gtest.h>

#include "output/dialects/dialect_run.h"

namespace weave {
namespace {

using namespace test;

TEST(XmailTest, TheWorkedExample) {
  DialectOutcome run = RunDialect(
      "Address 2:50/1\n"
      "RouteType xmail\n"
      "Minimize no\n"
      "Link 2:50/10\n"
      "Link 2:50/20\n"
      "DefaultRoute 2:50/10 2:50/300 2:50/*\n"
      "DefaultRoute 2:50/20 2:*/*\n"
      "DefaultRoute 2:50/10 World\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, DoneConsole(2, 6));
  EXPECT_EQ(run.destination,
            "; mail processor settings\n"
            "NetMail 1\n"
            "; BEGIN routing\n"
            "; Xmail routing for 2:50/1. Created by Nodeweave generator 1.28b\n"
            ";                     <time>\n"
            ";\n"
            "; *** Directs\n"
            "2:50/10\n"
            "2:50/20\n"
            "; *** Nodes\n"
            "2:50/300 VIA  2:50/10 /NC\n"
            "; *** Nets\n"
            "2:50/All VIA  2:50/10 /NC\n"
            "; *** Zones\n"
            "2:All/All VIA  2:50/20 /NC\n"
            "; *** Default\n"
            "World VIA  2:50/10 /NC\n"
            ";\n"
            "; !!! Unrouted !!!\n"
            "; ----------------\n"
            "; END routing\n"
            "EchoArea 2\n");
}

struct XmailCase {
  const char* name;
  const char* config;  // after the Address and RouteType lines
  std::string resolution;
  int links;
  int items;
  const char* body;  // from "; *** Directs" to the last section
  const char* unrouted;
};

const XmailCase kXmailCases[] = {
    {"a link with nothing routed through it is listed as a direct only; a net "
     "pattern link is listed in the Nets section and relays in full",
     "Minimize no\n"
     "Link 2:50/10\n"
     "Link 2:50/30\n"
     "Link 2:51/* c\n"
     "DefaultRoute 2:50/10 2:50/300\n"
     "DefaultRoute 2:51/* 2:52/7 3:*/*\n",
     "", 3, 6,
     "; *** Directs\n"
     "2:50/10\n"
     "2:50/30\n"
     "; *** Nodes\n"
     "2:50/300 VIA  2:50/10 /NC\n"
     "2:52/7 VIA  2:51/All /NC\n"
     "; *** Nets\n"
     "2:51/All\n"
     "; *** Zones\n"
     "3:All/All VIA  2:51/All /NC\n"
     "; *** Default\n",
     ""},
    {"covered items and unrouted relays are left out; the relay stands in the "
     "unrouted list",
     "Minimize yes\n"
     "Link 2:50/10\n"
     "DefaultRoute 2:50/10 2:50/300 2:50/* 2:50/301\n"
     "DefaultRoute 2:60/77\n",
     "", 1, 5,
     "; *** Directs\n"
     "2:50/10\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:50/All VIA  2:50/10 /NC\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:60/77\n"},
    {"the node's own address is never routed to a link, even when a pattern "
     "covers it",
     "Minimize no\n"
     "Link 2:50/10\n"
     "DefaultRoute 2:50/10 2:50/*\n"
     "DefaultRoute > 2:50/1 2:50/60\n",
     "\n 2:50/60 is routed via us, but missing in \"Link\" definitions.\n "
     "'DefaultFlavor' assumed.",
     2, 4,
     "; *** Directs\n"
     "2:50/10\n"
     "2:50/60\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:50/All VIA  2:50/10 /NC\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {"no links: the directs heading is followed by the Nodes heading",
     "Minimize yes\n", "", 0, 0,
     "; *** Directs\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
};

TEST(XmailTest, WhatIsListedAndWhatIsLeftOut) {
  for (const XmailCase& c : kXmailCases) {
    DialectOutcome run =
        RunDialect(std::string("Address 2:50/1\nRouteType xmail\n") + c.config);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console, DoneConsole(c.links, c.items, c.resolution)) << c.name;
    EXPECT_EQ(run.destination,
              Destination(';', SectionHeader(';', "Xmail", "2:50/1") + c.body +
                                   UnroutedBlock(';', c.unrouted)))
        << c.name;
  }
}

}  // namespace
}  // namespace weave
