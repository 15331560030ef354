// A window's geometry as X programs take it (-geometry 800x600+100+50): the
// one reader, for the run's --window.
#ifndef QUORVANE_HOST_COMMON_OPTIONS_WINDOW_GEOMETRY_H
#define QUORVANE_HOST_COMMON_OPTIONS_WINDOW_GEOMETRY_H

#include <optional>
#include <string_view>

#include <standin/Backend.h>

namespace quorvane {

// "WxH", "WxH+X+Y", "+X+Y" or "WxH-X-Y" (offsets from the right and bottom
// edges), with an optional leading '=', as X's own reader takes them; each
// number plain digits, a size from 1 to 32767 and an offset up to 32767.
// Nothing for anything else, an empty text among them.
std::optional<standin::WindowGeometry> ReadWindowGeometry(std::string_view text);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_OPTIONS_WINDOW_GEOMETRY_H
