// The add-on shows the host exactly the two names of a screen-saver module.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + library + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t last_space = text.rfind(' ');
    if (last_space != std::string::npos) names.insert(text.substr(last_space + 1));
  }
  pclose(pipe);
  return names;
}

TEST(AddonExportsTest, OnlyTheFactoryAndTheVersionAreExported) {
  const std::set<std::string> names = DefinedDynamicSymbols(QUORVANE_ADDON_DIR "/Blur.so");
  const std::set<std::string> expected = {"instantiate_screen_saver", "saverVersionID"};
  EXPECT_EQ(names, expected);
}

}  // namespace
