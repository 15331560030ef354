// The colours that several parts of the interface kit draw with alike: the
// panel grey behind windows and views, and what every control draws its
// label, its outline and the keyboard focus in.
#ifndef QUORVANE_PLATFORM_SRC_INTERFACE_UI_COLORS_H
#define QUORVANE_PLATFORM_SRC_INTERFACE_UI_COLORS_H

#include <GraphicsDefs.h>

namespace standin {

constexpr rgb_color kPanelGrey = {216, 216, 216, 255};

constexpr rgb_color kControlText = {0, 0, 0, 255};
constexpr rgb_color kControlEdge = {96, 96, 96, 255};
// The platform's keyboard-navigation colour marks the control with the focus.
constexpr rgb_color kFocusColor = {0, 0, 229, 255};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_INTERFACE_UI_COLORS_H
