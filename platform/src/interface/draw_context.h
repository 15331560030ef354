// The view being drawn on this thread, and where its drawing goes. Set by a
// window's drawing pass for the length of one view's Draw.
#ifndef QUORVANE_PLATFORM_SRC_INTERFACE_DRAW_CONTEXT_H
#define QUORVANE_PLATFORM_SRC_INTERFACE_DRAW_CONTEXT_H

#include "backend/canvas.h"
#include "backend/text_face.h"

class BView;

namespace standin {

struct DrawContext {
  const BView* view = nullptr;
  Canvas* canvas = nullptr;
  const TextFace* face = nullptr;
};

// Null outside a drawing pass.
DrawContext* CurrentDrawContext();

class ScopedDrawContext {
 public:
  explicit ScopedDrawContext(const DrawContext& context);
  ~ScopedDrawContext();
  ScopedDrawContext(const ScopedDrawContext&) = delete;
  ScopedDrawContext& operator=(const ScopedDrawContext&) = delete;

 private:
  DrawContext fContext;
  DrawContext* fOuter;
};

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_INTERFACE_DRAW_CONTEXT_H
