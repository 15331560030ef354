// The part of a window that draws its views and hands them the pointer and
// the keys: one for each window made to with standin::DrawViews.
#ifndef QUORVANE_PLATFORM_SRC_INTERFACE_VIEW_DRAWING_H
#define QUORVANE_PLATFORM_SRC_INTERFACE_VIEW_DRAWING_H

#include <Message.h>
#include <View.h>
#include <Window.h>

#include <atomic>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace standin {

class ViewDrawing final : public ViewWindowClient {
 public:
  explicit ViewDrawing(BWindow* window) : fWindow(window) {}
  ~ViewDrawing() override { Hide(); }

  // Null for a window whose views are not drawn.
  static ViewDrawing* Of(const BWindow* window);
  // The face a view measures its text with, in a window or not.
  static const TextFace& FaceFor(const BView* view);

  std::string Title() const override { return fWindow->Title(); }
  int32 Width() const override;
  int32 Height() const override;
  void Deliver(const BMessage& message) override;

  // Once the window's thread runs.
  void Show();
  void Hide();

  // On the window's thread, with its lock held: draws every view and hands
  // the picture to the backend.
  void Render();
  // The pointer and key messages; false for any other.
  bool HandleInput(BMessage* message);

  // From any thread: the views are drawn again once the window's thread
  // comes to it.
  void Invalidate();
  void HandleNow(const BMessage& message) override;

  BView* Focus() const { return fFocus; }
  void SetFocus(BView* view, bool focus);
  // The view and its children are leaving the window.
  void Forget(BView* view);

 private:
  void DrawTree(BView* view, Canvas& canvas, const TextFace& face, int32 x, int32 y,
                int32 clipLeft, int32 clipTop, int32 clipRight, int32 clipBottom);
  BView* ViewAt(float x, float y) const;
  std::vector<BView*> Navigable() const;
  void MoveFocus(bool backwards);
  void HandleMouse(BMessage* message);
  void HandleKey(BMessage* message);

  BWindow* const fWindow;
  std::atomic<Backend*> fBackend{nullptr};
  std::atomic<bool> fRedrawPending{false};
  // The window's thread's own.
  BView* fFocus = nullptr;
  BView* fMouseView = nullptr;
};

// The view's top-left corner in its window's coordinates.
BPoint WindowOrigin(const BView* view);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_INTERFACE_VIEW_DRAWING_H
