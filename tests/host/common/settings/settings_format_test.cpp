#include "common/settings/settings_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace quorvane {
namespace {

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(ParseSettingsText, ReadsFieldsOfEachTypeAndSkipsCommentsAndBlankLines) {
  BMessage message;
  SettingsDamage damage;
  ASSERT_TRUE(ParseSettingsText("# a comment\n"
                                "\n"
                                "  palpower float 2.5\r\n"
                                "\tnum_p   int32  -40\n"
                                "   # an indented comment\n"
                                "flag int8 -128",
                                &message, &damage))
      << damage.reason;
  float palpower = 0;
  int32 numP = 0;
  int8 flag = 0;
  EXPECT_EQ(message.FindFloat("palpower", &palpower), B_OK);
  EXPECT_EQ(palpower, 2.5f);
  EXPECT_EQ(message.FindInt32("num_p", &numP), B_OK);
  EXPECT_EQ(numP, -40);
  EXPECT_EQ(message.FindInt8("flag", &flag), B_OK);
  EXPECT_EQ(flag, -128);
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
}

TEST(ParseSettingsText, AnEmptyTextIsAnEmptyMessage) {
  BMessage message;
  SettingsDamage damage;
  EXPECT_TRUE(ParseSettingsText("", &message, &damage));
  EXPECT_TRUE(ParseSettingsText("# only a comment\n\n", &message, &damage));
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
}

struct DamagedCase {
  const char* label;
  std::string text;
  int line;
  const char* reasonPart;
};

TEST(ParseSettingsText, NamesTheFirstDamagedLineAndWhatIsWrongWithIt) {
  const std::string good = "# header\npalpower float 1.5\n";
  const DamagedCase cases[] = {
      {"unknown type", good + "num_p double 3\n", 3, "unknown type 'double'"},
      {"non-numeric float", good + "contrast float bright\n", 3, "bad float value 'bright'"},
      {"non-numeric int", good + "num_p int32 many\n", 3, "bad int32 value 'many'"},
      {"junk after a number", good + "num_p int32 12abc\n", 3, "bad int32 value '12abc'"},
      {"a fraction for an int", good + "num_p int32 1.5\n", 3, "bad int32 value '1.5'"},
      {"trailing word", good + "num_p int32 12 extra\n", 3, "found 4 words"},
      {"missing value", good + "num_p int32\n", 3, "found 2 words"},
      {"empty name", good + " float 2.0\n", 3, "found 2 words"},
      {"a lone word", "junk\n", 1, "found 1 word"},
      {"int32 above range", good + "num_p int32 2147483648\n", 3, "bad int32 value"},
      {"int32 below range", good + "num_p int32 -2147483649\n", 3, "bad int32 value"},
      {"huge int32", good + "num_p int32 99999999999999999999\n", 3, "bad int32 value"},
      {"int8 out of range", good + "flag int8 128\n", 3, "bad int8 value '128'"},
      {"float overflow", good + "palpower2 float 1e39\n", 3, "bad float value '1e39'"},
      {"one name, two types", good + "palpower int32 3\n", 3, "two different types"},
      {"NUL byte", good + std::string("num_p int32 4\0x\n", 16), 3, "NUL"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.label);
    BMessage message;
    SettingsDamage damage;
    EXPECT_FALSE(ParseSettingsText(c.text, &message, &damage));
    EXPECT_EQ(damage.line, c.line);
    EXPECT_NE(damage.reason.find(c.reasonPart), std::string::npos) << damage.reason;
  }
}

TEST(SettingsText, FloatsAndIntegersReadBackExactly) {
  const float floats[] = {1.0f,
                          2.5f,
                          0.1f,
                          1.0f / 3.0f,
                          std::nextafter(1.0f, 2.0f),
                          -0.0f,
                          FLT_MAX,
                          -FLT_MAX,
                          FLT_MIN,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity()};
  BMessage original;
  for (float value : floats) ASSERT_EQ(original.AddFloat("f", value), B_OK);
  ASSERT_EQ(original.AddInt32("i", std::numeric_limits<int32>::min()), B_OK);
  ASSERT_EQ(original.AddInt32("i", std::numeric_limits<int32>::max()), B_OK);
  ASSERT_EQ(original.AddInt8("b", -128), B_OK);
  ASSERT_EQ(original.AddInt8("b", 127), B_OK);

  std::string text, error;
  ASSERT_TRUE(FormatSettingsText(original, &text, &error)) << error;
  BMessage copy;
  SettingsDamage damage;
  ASSERT_TRUE(ParseSettingsText(text, &copy, &damage)) << damage.reason << "\n" << text;

  for (int32 k = 0; k < static_cast<int32>(std::size(floats)); ++k) {
    float value = 0;
    ASSERT_EQ(copy.FindFloat("f", k, &value), B_OK);
    EXPECT_EQ(Bits(value), Bits(floats[k])) << floats[k];
  }
  int32 i0 = 0, i1 = 0;
  int8 b0 = 0, b1 = 0;
  EXPECT_EQ(copy.FindInt32("i", 0, &i0), B_OK);
  EXPECT_EQ(copy.FindInt32("i", 1, &i1), B_OK);
  EXPECT_EQ(copy.FindInt8("b", 0, &b0), B_OK);
  EXPECT_EQ(copy.FindInt8("b", 1, &b1), B_OK);
  EXPECT_EQ(i0, std::numeric_limits<int32>::min());
  EXPECT_EQ(i1, std::numeric_limits<int32>::max());
  EXPECT_EQ(b0, -128);
  EXPECT_EQ(b1, 127);
}

// A file written by a script, with many fields and one of them repeated
// among them: every value comes back, in file order, under its own type.
// (How the reading time grows with the fields is the benchmark's to show.)
TEST(SettingsText, AFileOfEightyThousandFieldsReadsWhole) {
  constexpr int kFields = 80000;
  std::string text = "# written by a script\n";
  for (int i = 0; i < kFields; ++i) {
    const std::string name = "field_" + std::to_string(i);
    text += i % 2 == 0 ? name + " int32 " + std::to_string(i) + "\n"
                       : name + " float " + std::to_string(i) + ".5\n";
    if (i % 1000 == 0) text += "repeated int8 " + std::to_string(i / 1000) + "\n";
  }
  BMessage message;
  SettingsDamage damage;
  ASSERT_TRUE(ParseSettingsText(text, &message, &damage)) << damage.reason;

  ASSERT_EQ(message.CountNames(B_ANY_TYPE), kFields + 1);
  char* name = nullptr;
  type_code type = 0;
  int32 count = 0;
  for (int i = 0; i < kFields; i += 797) {
    SCOPED_TRACE(i);
    // "repeated" came in after field_0.
    const int32 place = i == 0 ? 0 : i + 1;
    ASSERT_EQ(message.GetInfo(B_ANY_TYPE, place, &name, &type, &count), B_OK);
    EXPECT_EQ(std::string(name), "field_" + std::to_string(i));
    EXPECT_EQ(count, 1);
    if (i % 2 == 0) {
      int32 value = 0;
      EXPECT_EQ(message.FindInt32(name, &value), B_OK);
      EXPECT_EQ(value, i);
    } else {
      float value = 0;
      EXPECT_EQ(message.FindFloat(name, &value), B_OK);
      EXPECT_EQ(value, static_cast<float>(i) + 0.5f);
    }
  }
  ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type, &count), B_OK);
  EXPECT_EQ(std::string(name), "repeated");
  EXPECT_EQ(type, B_INT8_TYPE);
  EXPECT_EQ(count, kFields / 1000);
  int8 last = 0;
  EXPECT_EQ(message.FindInt8("repeated", count - 1, &last), B_OK);
  EXPECT_EQ(last, count - 1);
  EXPECT_EQ(message.GetInfo(B_ANY_TYPE, kFields + 1, &name, &type, &count), B_BAD_INDEX);
}

TEST(FormatSettingsText, WritesOneHumanReadableLineAField) {
  BMessage message;
  message.AddFloat("palpower", 1.0f);
  message.AddInt32("num_p", 250);
  std::string text, error;
  ASSERT_TRUE(FormatSettingsText(message, &text, &error)) << error;
  EXPECT_EQ(text.front(), '#');
  EXPECT_NE(text.find("\npalpower float 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nnum_p int32 250\n"), std::string::npos) << text;
}

// What the panel and config --set store is written as a person typed it:
// the fewest digits that read back as the same float.
TEST(FormatSettingsText, WritesTheShortestTextOfEachFloat) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {3.42f, "3.42"},   {1.0f, "1"},          {5.0f, "5"},        {2.51f, "2.51"},
      {0.1f, "0.1"},     {1.0f / 3.0f, "0.33333334"},              {-0.0f, "-0"},
      {FLT_MAX, "3.4028235e+38"},              {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    BMessage message;
    message.AddFloat("palpower", c.value);
    std::string text, error;
    ASSERT_TRUE(FormatSettingsText(message, &text, &error)) << error;
    EXPECT_NE(text.find(std::string("\npalpower float ") + c.text + "\n"), std::string::npos)
        << text;
  }
}

TEST(FormatSettingsText, RefusesANameThatWouldNotReadBack) {
  for (const char* name : {"two words", "#hash"}) {
    SCOPED_TRACE(name);
    BMessage message;
    message.AddInt32(name, 1);
    std::string text = "untouched", error;
    EXPECT_FALSE(FormatSettingsText(message, &text, &error));
    EXPECT_EQ(text, "untouched");
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace quorvane
