#include "settings.h"

#include <Message.h>

#include <algorithm>
#include <cmath>

#include "main3oldfast.h"
#include "settings_facts.h"

void LoadSettings(const BMessage* settings) {
  float power = kDefaultPalpower;
  // A NaN or infinite contrast would turn every generated palette into
  // garbage, so it counts as missing.
  if (settings == nullptr || settings->FindFloat("palpower", &power) != B_OK ||
      !std::isfinite(power)) {
    power = kDefaultPalpower;
  }
  palpower = power;

  int32 count = kDefaultNumP;
  if (settings == nullptr || settings->FindInt32("num_p", &count) != B_OK) {
    count = kDefaultNumP;
  }
  num_p = std::clamp(count, kMinNumP, kMaxNumP);
}
