// A window: a looper with a frame, a title and a tree of views.
#ifndef QUORVANE_PLATFORM_INCLUDE_WINDOW_H
#define QUORVANE_PLATFORM_INCLUDE_WINDOW_H

#include <Looper.h>
#include <Rect.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class BMessage;
class BView;
class BWindow;

namespace standin {
class ViewDrawing;
void DrawViews(BWindow* window);
}

enum window_type {
  B_TITLED_WINDOW = 1,
  B_NO_BORDER_WINDOW = 19,
};

class _EXPORT BWindow : public BLooper {
 public:
  BWindow(BRect frame, const char* title, window_type type, uint32 flags);
  // Deletes the window's views.
  ~BWindow() override;

  // The first Show starts the window's thread.
  virtual void Show();
  virtual void Hide();
  bool IsHidden() const;

  // The window owns the view from now on.
  void AddChild(BView* child, BView* before = NULL);
  // The view is the caller's again.
  bool RemoveChild(BView* child);

  BRect Bounds() const;
  const char* Title() const;

  // A window that draws its views hands the pointer, keys and Tab to them;
  // other messages go to BLooper's handling.
  void MessageReceived(BMessage* message) override;

  // The view that has the focus, or NULL.
  BView* CurrentFocus() const;

 private:
  friend class BView;
  friend class standin::ViewDrawing;
  friend void standin::DrawViews(BWindow* window);

  BRect fFrame;
  std::string fTitle;
  std::atomic<bool> fHidden;
  std::vector<BView*> fChildren;
  // Set for the windows whose views are drawn (standin::DrawViews).
  std::unique_ptr<standin::ViewDrawing> fViews;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_WINDOW_H
