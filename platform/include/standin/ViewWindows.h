// The stand-in's control for windows that show views of their own, such as
// a preferences window. Not a header of the platform; the system never
// includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_VIEWWINDOWS_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_VIEWWINDOWS_H

class BWindow;

namespace standin {

// From its next Show on, the window draws its views and hands them the
// pointer and the keys: on the desktop display in a desktop window of its
// own, of the window's size and with its title; on the offscreen display in
// memory (standin::offscreen::PictureOf). Other windows, such as the one a
// screen saver is started in, show nothing of their own. Call it before the
// first Show.
void DrawViews(BWindow* window);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_VIEWWINDOWS_H
