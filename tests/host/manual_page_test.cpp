// The manual page renders without a warning, and the hack's description
// for XScreenSaver is well-formed XML.
#include <gtest/gtest.h>

#include <string>

#include "support/desktop_session.h"
#include "support/run_program.h"

namespace {

// The build passes this macro in as a string literal. It leads to the hand-written page in docs/,
// while the XML checked further down comes from the build tree.
const std::string kSource = QUORVANE_SOURCE_DIR;

TEST(ManualPage, RendersWithoutWarnings) {
  const std::string man = desktop_test::FindTool("man");
  if (man.empty()) GTEST_SKIP() << "man is not installed (Debian's man-db and groff-base)";
  // With -l, man reads this very file instead of searching for an installed page of the same name.
  // The width and the output encoding are pinned so that the user's settings can't change the
  // text, and cat as the pager keeps man from waiting at a terminal.
  const ProgramResult result =
      RunProgram(man, {"--warnings", "-E", "UTF-8", "-l", kSource + "/docs/quorvane.1"},
                 {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
  EXPECT_EQ(result.status, 0) << result.err;
  // A formatting warning need not change the exit status, so standard error must be empty as well.
  EXPECT_EQ(result.err, "");
  for (const char* part : {"--root", "--window-id", "--fps", "--palpower", "XSCREENSAVER_WINDOW",
                           "EXIT STATUS", "quorvane config", "QuorvaneBitmaps"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
}

TEST(HackDescription, IsWellFormedXml) {
  const std::string xmllint = desktop_test::FindTool("xmllint");
  if (xmllint.empty()) GTEST_SKIP() << "xmllint is not installed (Debian's libxml2-utils)";
  const ProgramResult result =
      RunProgram(xmllint, {"--noout", kSource + "/data/quorvane.xml"}, {});
  EXPECT_EQ(result.status, 0) << result.err;
}

}  // namespace
