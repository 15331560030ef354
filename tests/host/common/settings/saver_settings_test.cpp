// The settings as the preferences window writes them back over the file:
// those changed on the panel put in, everything else the file holds kept as
// it was, in whatever form a hand or another program gave it.
#include "common/settings/saver_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include <Message.h>

#include "common/settings/settings_format.h"

namespace quorvane {
namespace {

BMessage Parsed(const std::string& text) {
  BMessage message;
  SettingsDamage damage;
  EXPECT_TRUE(ParseSettingsText(text, &message, &damage)) << damage.reason;
  return message;
}

// The message's fields as the settings file writes them, without the
// file's heading.
std::string FieldsOf(const BMessage& message) {
  std::string text;
  std::string error;
  EXPECT_TRUE(FormatSettingsText(message, &text, &error)) << error;
  std::istringstream lines(text);
  std::string fields;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') fields += line + "\n";
  }
  return fields;
}

TEST(WithSettingsChanged, PutsInOnlyTheSettingsGivenAndKeepsTheRestAsItWas) {
  const std::string odd = "palpower int32 3\nnum_p int32 400\nnum_p int32 9\nextra int8 7\n";
  const struct {
    const char* what;
    std::string stored;
    std::optional<float> palpower;
    std::optional<int32_t> particles;
    std::string written;
  } cases[] = {
      {"nothing given", odd, std::nullopt, std::nullopt, odd},
      {"the contrast over one of another type", odd, 2.51f, std::nullopt,
       "palpower float 2.51\nnum_p int32 400\nnum_p int32 9\nextra int8 7\n"},
      {"the count over two of them", odd, std::nullopt, 250,
       "palpower int32 3\nnum_p int32 250\nextra int8 7\n"},
      {"the contrast where there is no count", "extra int8 7\n", 2.5f, std::nullopt,
       "palpower float 2.5\nextra int8 7\n"},
      {"both where there were none", "extra int8 7\n", 3.0f, 40,
       "palpower float 3\nnum_p int32 40\nextra int8 7\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FieldsOf(WithSettingsChanged(Parsed(c.stored), c.palpower, c.particles)), c.written);
  }
}

}  // namespace
}  // namespace quorvane
