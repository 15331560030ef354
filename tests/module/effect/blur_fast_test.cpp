// Every fast form of the blur against the plain sweep, byte for byte over the
// whole frame, pass after pass with the output of one the input of the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "blur.h"
#include "blur_variants.h"
#include "frame_geometry.h"

namespace {

constexpr size_t kFrameBytes = kFrameWidth * kFrameHeight;
constexpr int kPasses = 200;

using Frame = std::vector<uint8>;

struct Variant {
  const char* name;
  void (*pass)(uint8*);
  bool (*available)();
};

// Failure messages name the form, not the bytes of the record.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

bool always() { return true; }

const Variant kVariants[] = {
    {"Dispatched", blur_pass, always},
    {"Portable", blur_pass_portable, always},
    {"Avx2", blur_pass_avx2, blur_avx2_supported},
};

uint8& at(Frame& f, int x, int y) { return f[static_cast<size_t>(y) * kFrameWidth + x]; }

Frame noise(unsigned seed) {
  std::mt19937 random(seed);
  Frame f(kFrameBytes);
  for (uint8& byte : f) byte = static_cast<uint8>(random());
  return f;
}

void light_at_random(Frame& f, std::mt19937& random, int count) {
  for (int i = 0; i < count; i++) f[kFrameWidth + random() % (477 * kFrameWidth)] = 255;
}

Frame sparse(unsigned seed) {
  std::mt19937 random(seed);
  Frame f(kFrameBytes);
  light_at_random(f, random, 3000);
  return f;
}

Frame filled(uint8 value) { return Frame(kFrameBytes, value); }

// How the run's back buffer looks once everything is white: the rows that
// nothing draws into are still black.
Frame saturated() {
  Frame f = filled(255);
  for (int y : {0, 478, 479}) std::fill_n(f.begin() + y * kFrameWidth, kFrameWidth, 0);
  return f;
}

// The ends of rows, of the sweep and of the four- and sixteen-pixel blocks
// the wide form works in, each lit alone.
Frame lone_pixels() {
  Frame f(kFrameBytes);
  for (int y : {0, 1, 2, 240, 476, 477, 478}) {
    for (int x : {0, 3, 4, 15, 16, 17, 320, 623, 624, 638, 639}) at(f, x, y) = 255;
  }
  return f;
}

Frame column(int x) {
  Frame f(kFrameBytes);
  for (int y = 0; y < kFrameHeight; y++) at(f, x, y) = 255;
  return f;
}

Frame row(int y) {
  Frame f(kFrameBytes);
  std::fill_n(f.begin() + y * kFrameWidth, kFrameWidth, 255);
  return f;
}

Frame checkerboard(int cell) {
  Frame f(kFrameBytes);
  for (int y = 0; y < kFrameHeight; y++) {
    for (int x = 0; x < kFrameWidth; x++) at(f, x, y) = ((x / cell + y / cell) % 2 != 0) ? 255 : 0;
  }
  return f;
}

struct Start {
  const char* name;
  std::function<Frame()> make;
  // Fresh white dots after every pass, as the particles give, so that the
  // frame does not settle into something smooth that hides a fault.
  bool relight;
};

const Start kStarts[] = {
    {"noise", [] { return noise(1); }, false},
    {"noise with fresh dots", [] { return noise(2); }, true},
    {"sparse dots", [] { return sparse(3); }, false},
    {"all 0", [] { return filled(0); }, false},
    {"all 255", [] { return filled(255); }, false},
    {"white between black borders", saturated, true},
    {"lone pixels", lone_pixels, false},
    {"column 0", [] { return column(0); }, false},
    {"column 639", [] { return column(639); }, false},
    {"row 1", [] { return row(1); }, false},
    {"row 477", [] { return row(477); }, false},
    {"checkerboard of pixels", [] { return checkerboard(1); }, false},
    {"checkerboard of 16 x 16", [] { return checkerboard(16); }, true},
};

// Where two frames first differ, in words a reader can find in the frame.
std::string first_difference(const Frame& expected, const Frame& actual) {
  if (std::memcmp(expected.data(), actual.data(), kFrameBytes) == 0) return "";
  for (size_t o = 0; o < kFrameBytes; o++) {
    if (expected[o] != actual[o]) {
      return "column " + std::to_string(o % kFrameWidth) + ", row " + std::to_string(o / kFrameWidth) + ": expected " +
             std::to_string(expected[o]) + ", got " + std::to_string(actual[o]);
    }
  }
  return "";
}

class FastBlur : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " cannot run on this processor";
  }

  // Both forms from the same start, compared after every pass.
  void expect_same_passes(Frame start, bool relight) {
    std::mt19937 random(7);
    Frame reference = start;
    Frame fast = std::move(start);
    for (int pass = 0; pass < kPasses; pass++) {
      blur_pass_reference(reference.data());
      GetParam().pass(fast.data());
      const std::string where = first_difference(reference, fast);
      ASSERT_EQ(where, "") << "after pass " << pass + 1;
      if (relight) {
        light_at_random(reference, random, 200);
        fast = reference;
      }
    }
  }
};

TEST_P(FastBlur, MatchesThePlainSweepPassAfterPass) {
  for (const Start& start : kStarts) {
    SCOPED_TRACE(start.name);
    expect_same_passes(start.make(), start.relight);
    if (HasFatalFailure()) return;
  }
}

// The frame comes from malloc in the run, but nothing promises more than that.
TEST_P(FastBlur, MatchesAtAnyAlignmentOfTheFrame) {
  const Frame start = noise(4);
  for (size_t shift : {1u, 3u, 8u, 17u, 31u}) {
    SCOPED_TRACE(shift);
    std::vector<uint8> buffer(kFrameBytes + shift);
    uint8* frame = buffer.data() + shift;
    std::memcpy(frame, start.data(), kFrameBytes);
    Frame reference = start;
    for (int pass = 0; pass < 5; pass++) {
      blur_pass_reference(reference.data());
      GetParam().pass(frame);
    }
    EXPECT_EQ(first_difference(reference, Frame(frame, frame + kFrameBytes)), "");
  }
}

TEST_P(FastBlur, NeverReadsTheLastRow) {
  Frame clean = noise(5);
  Frame poisoned = clean;
  std::fill(clean.begin() + 479 * kFrameWidth, clean.end(), 0);
  std::fill(poisoned.begin() + 479 * kFrameWidth, poisoned.end(), 255);
  GetParam().pass(clean.data());
  GetParam().pass(poisoned.data());
  EXPECT_TRUE(std::equal(clean.begin(), clean.begin() + 479 * kFrameWidth, poisoned.begin()));
}

INSTANTIATE_TEST_SUITE_P(Forms, FastBlur, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

}  // namespace
