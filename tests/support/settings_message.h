// Comparing the two settings that a settings message carries, as the module
// saves them and the host's settings file keeps them.
#ifndef QUORVANE_TESTS_SUPPORT_SETTINGS_MESSAGE_H
#define QUORVANE_TESTS_SUPPORT_SETTINGS_MESSAGE_H

#include <Message.h>

#include <gtest/gtest.h>

// Whether the message holds a float "palpower" and an int32 "num_p" of
// exactly these values (the first of each name); else what it holds.
inline testing::AssertionResult HoldsSettings(const BMessage& message, float palpower,
                                              int32 numP) {
  float power = 0;
  int32 count = 0;
  const bool hasPower = message.FindFloat("palpower", &power) == B_OK;
  const bool hasCount = message.FindInt32("num_p", &count) == B_OK;
  if (hasPower && hasCount && power == palpower && count == numP) {
    return testing::AssertionSuccess();
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "expected palpower " << palpower << " and num_p " << numP << "; found ";
  if (hasPower) {
    failure << "palpower " << power;
  } else {
    failure << "no float palpower";
  }
  failure << " and ";
  if (hasCount) {
    failure << "num_p " << count;
  } else {
    failure << "no int32 num_p";
  }
  return failure;
}

#endif  // QUORVANE_TESTS_SUPPORT_SETTINGS_MESSAGE_H
