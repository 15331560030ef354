// The add-on shows the host exactly the two names of a screen-saver module.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/desktop_session.h"
#include "support/run_program.h"

namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string& nm, const std::string& library) {
  std::set<std::string> names;
  const ProgramResult listed = RunProgram(nm, {"-D", "--defined-only", library}, {});
  EXPECT_EQ(listed.status, 0) << listed.err;
  for (const std::string& line : Lines(listed.out)) {
    const size_t last_space = line.rfind(' ');
    if (last_space != std::string::npos) names.insert(line.substr(last_space + 1));
  }
  return names;
}

TEST(AddonExportsTest, OnlyTheFactoryAndTheVersionAreExported) {
  const std::string nm = desktop_test::FindTool("nm");
  if (nm.empty()) GTEST_SKIP() << "nm is not installed (Debian's binutils)";
  const std::set<std::string> names = DefinedDynamicSymbols(nm, QUORVANE_ADDON_DIR "/Blur.so");
  const std::set<std::string> expected = {"instantiate_screen_saver", "saverVersionID"};
  EXPECT_EQ(names, expected);
}

}  // namespace
