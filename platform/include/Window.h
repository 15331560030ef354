// A window: a looper with a frame, a title and a tree of views.
#ifndef _WINDOW_H
#define _WINDOW_H

#include <Looper.h>
#include <Rect.h>

#include <atomic>
#include <string>
#include <vector>

class BView;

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

 private:
  BRect fFrame;
  std::string fTitle;
  std::atomic<bool> fHidden;
  std::vector<BView*> fChildren;
};

#endif
