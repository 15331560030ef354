#include <Message.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr uint32 kSettingsWhat = 0x73657473;
constexpr type_code kNoSuchType = 0x12345678;

BMessage Settings() {
  BMessage message(kSettingsWhat);
  message.AddFloat("palpower", 1.5f);
  message.AddInt32("num_p", 250);
  message.AddInt8("byte", -3);
  return message;
}

TEST(MessageFind, AnswersOnlyForTheRightNameAndType) {
  const BMessage message = Settings();
  constexpr float kFloatSentinel = -99.0f;
  constexpr int32 kIntSentinel = -99;
  constexpr int8 kByteSentinel = 99;
  struct Case {
    const char* what;
    std::function<status_t(float*, int32*, int8*)> find;
    status_t expected;
  };
  const Case cases[] = {
      {"float", [&](float* f, int32*, int8*) { return message.FindFloat("palpower", f); }, B_OK},
      {"int32", [&](float*, int32* i, int8*) { return message.FindInt32("num_p", i); }, B_OK},
      {"int8", [&](float*, int32*, int8* b) { return message.FindInt8("byte", b); }, B_OK},
      {"int32 as float",
       [&](float* f, int32*, int8*) { return message.FindFloat("num_p", f); }, B_BAD_TYPE},
      {"float as int32",
       [&](float*, int32* i, int8*) { return message.FindInt32("palpower", i); }, B_BAD_TYPE},
      {"int8 as int32",
       [&](float*, int32* i, int8*) { return message.FindInt32("byte", i); }, B_BAD_TYPE},
      {"missing float",
       [&](float* f, int32*, int8*) { return message.FindFloat("nothing", f); },
       B_NAME_NOT_FOUND},
      {"missing int8", [&](float*, int32*, int8* b) { return message.FindInt8("key", b); },
       B_NAME_NOT_FOUND},
      {"past the end",
       [&](float*, int32* i, int8*) { return message.FindInt32("num_p", 1, i); }, B_BAD_INDEX},
      {"negative index",
       [&](float* f, int32*, int8*) { return message.FindFloat("palpower", -1, f); },
       B_BAD_INDEX},
  };
  for (const Case& c : cases) {
    float f = kFloatSentinel;
    int32 i = kIntSentinel;
    int8 b = kByteSentinel;
    EXPECT_EQ(c.find(&f, &i, &b), c.expected) << c.what;
    if (c.expected != B_OK) {
      EXPECT_EQ(f, kFloatSentinel) << c.what << ": written on failure";
      EXPECT_EQ(i, kIntSentinel) << c.what << ": written on failure";
      EXPECT_EQ(b, kByteSentinel) << c.what << ": written on failure";
    }
  }
  float f;
  int32 i;
  int8 b;
  ASSERT_EQ(message.FindFloat("palpower", &f), B_OK);
  ASSERT_EQ(message.FindInt32("num_p", &i), B_OK);
  ASSERT_EQ(message.FindInt8("byte", &b), B_OK);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(i, 250);
  EXPECT_EQ(b, -3);
}

TEST(MessageAdd, AppendsToAFieldOfTheSameTypeOnly) {
  BMessage message;
  EXPECT_TRUE(message.IsEmpty());
  EXPECT_EQ(message.AddInt32("n", 1), B_OK);
  EXPECT_EQ(message.AddInt32("n", 2), B_OK);
  EXPECT_EQ(message.AddFloat("n", 3.0f), B_BAD_TYPE);
  EXPECT_EQ(message.AddInt8("n", 4), B_BAD_TYPE);

  int32 value = 0;
  EXPECT_EQ(message.FindInt32("n", &value), B_OK);
  EXPECT_EQ(value, 1) << "the plain find reads index 0";
  EXPECT_EQ(message.FindInt32("n", 1, &value), B_OK);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(message.FindInt32("n", 2, &value), B_BAD_INDEX);

  int32 count = 0;
  type_code type = 0;
  ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, nullptr, &type, &count), B_OK);
  EXPECT_EQ(type, static_cast<type_code>(B_INT32_TYPE));
  EXPECT_EQ(count, 2) << "the refused adds left the field alone";
  EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
}

TEST(MessageInfo, ListsDistinctNamesByType) {
  BMessage message;
  message.AddInt32("a", 1);
  message.AddFloat("b", 2.0f);
  message.AddInt32("a", 3);
  message.AddInt32("c", 4);
  message.AddInt8("d", 5);

  struct Case {
    type_code type;
    int32 index;
    status_t expected;
    const char* name;
    type_code typeFound;
    int32 count;
  };
  const Case cases[] = {
      {B_ANY_TYPE, 0, B_OK, "a", B_INT32_TYPE, 2},
      {B_ANY_TYPE, 1, B_OK, "b", B_FLOAT_TYPE, 1},
      {B_ANY_TYPE, 3, B_OK, "d", B_INT8_TYPE, 1},
      {B_INT32_TYPE, 1, B_OK, "c", B_INT32_TYPE, 1},
      {B_FLOAT_TYPE, 0, B_OK, "b", B_FLOAT_TYPE, 1},
      {B_ANY_TYPE, 4, B_BAD_INDEX, nullptr, 0, 0},
      {B_INT32_TYPE, -1, B_BAD_INDEX, nullptr, 0, 0},
      {kNoSuchType, 0, B_BAD_TYPE, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo(c.type, c.index, &name, &type, &count), c.expected)
        << c.type << "/" << c.index;
    if (c.expected != B_OK) continue;
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(type, c.typeFound);
    EXPECT_EQ(count, c.count);
  }
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 4);
  EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
  EXPECT_EQ(message.CountNames(B_FLOAT_TYPE), 1);
  EXPECT_FALSE(message.IsEmpty());
}

TEST(MessageInfo, NamesStayValidWhileFieldsAreAdded) {
  BMessage message;
  message.AddInt32("first", 1);
  char* name = nullptr;
  ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, nullptr), B_OK);
  for (int i = 0; i < 500; ++i) message.AddInt32(("field" + std::to_string(i)).c_str(), i);
  EXPECT_STREQ(name, "first");
}

TEST(MessageCopy, IsIndependentOfTheOriginal) {
  BMessage original = Settings();
  BMessage copy(original);
  BMessage assigned;
  assigned = original;
  original.AddInt32("num_p", 7);
  original.what = 0;
  for (const BMessage* m : {&copy, &assigned}) {
    EXPECT_EQ(m->what, kSettingsWhat);
    int32 value = 0;
    EXPECT_EQ(m->FindInt32("num_p", 1, &value), B_BAD_INDEX);
    float power = 0;
    EXPECT_EQ(m->FindFloat("palpower", &power), B_OK);
    EXPECT_EQ(power, 1.5f);
  }
}

}  // namespace
