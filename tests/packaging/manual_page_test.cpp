// The manual page renders without a warning, and the hack's description
// for XScreenSaver is well-formed XML.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/desktop_session.h"
#include "support/run_program.h"

namespace {

const std::string kSource = QUORVANE_SOURCE_DIR;

TEST(ManualPage, RendersWithoutWarnings) {
  const std::string man = desktop_test::FindTool("man");
  if (man.empty()) GTEST_SKIP() << "man is not installed (Debian's man-db and groff-base)";
  const ProgramResult result =
      RunProgram(man, {"--warnings", "-E", "UTF-8", "-l", kSource + "/docs/quorvane.6"},
                 {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  for (const char* part : {"--root", "--window-id", "--fps", "--fill", "--smooth", "--palpower",
                           "XSCREENSAVER_WINDOW", "EXIT STATUS", "quorvane config", "QuorvaneBitmaps",
                           "--add-to-xscreensaver", "--remove-from-xscreensaver"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
}

// As the build writes it from its template.
const std::string kHackDescription =
    QUORVANE_BIN_DIR "/../share/xscreensaver/config/quorvane.xml";

TEST(HackDescription, IsWellFormedXml) {
  const std::string xmllint = desktop_test::FindTool("xmllint");
  if (xmllint.empty()) GTEST_SKIP() << "xmllint is not installed (Debian's libxml2-utils)";
  const ProgramResult result = RunProgram(xmllint, {"--noout", kHackDescription}, {});
  EXPECT_EQ(result.status, 0) << result.err;
}

TEST(HackDescription, OffersTheSettingsAsTheProgramTakesThem) {
  std::ifstream in(kHackDescription);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* part :
       {"arg=\"--palpower %\"", "low=\"1.00\" high=\"5.00\" default=\"1.00\"",
        "arg=\"--particles %\"", "low=\"0\" high=\"1000\" default=\"250\""}) {
    EXPECT_NE(text.str().find(part), std::string::npos) << part << " in\n" << text.str();
  }
  EXPECT_EQ(text.str().find('@'), std::string::npos) << "a placeholder left unfilled";
}

}  // namespace
