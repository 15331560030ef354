// What a recording needs from the user's settings folder before the saver
// starts: the settings it is made from, and the mask images in place.
#ifndef QUORVANE_HOST_COMMON_STORED_SETTINGS_H
#define QUORVANE_HOST_COMMON_STORED_SETTINGS_H

#include <Message.h>

#include <cstdint>
#include <optional>

namespace quorvane {

// The settings message for the saver: the stored "palpower" and "num_p"
// where the file has them, replaced by the overrides that are given. The
// settings file itself is left as it is (a damaged one is moved aside, as a
// run does).
BMessage RecordingSettings(std::optional<float> palpower, std::optional<int32_t> particles);

// The same from a message already read.
BMessage OverriddenSettings(const BMessage& stored, std::optional<float> palpower,
                            std::optional<int32_t> particles);


}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_STORED_SETTINGS_H
