// A view: a rectangle in a window, in a tree of views that own their children.
#ifndef _VIEW_H
#define _VIEW_H

#include <Handler.h>
#include <Rect.h>

#include <string>
#include <vector>

class BWindow;

// Resizing modes and flags.
enum : uint32 {
  B_FOLLOW_LEFT = 0x0202,
  B_FOLLOW_TOP = 0x1010,
  B_FOLLOW_LEFT_TOP = B_FOLLOW_LEFT | B_FOLLOW_TOP,
};
enum : uint32 {
  B_WILL_DRAW = 0x20000000,
  B_FRAME_EVENTS = 0x04000000,
  B_NAVIGABLE = 0x02000000,
};

class _EXPORT BView : public BHandler {
 public:
  BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
  // Deletes the children, and leaves the parent if there still is one.
  ~BView() override;

  // The window the view is in, through its parents; NULL when in none.
  BWindow* Window() const;
  BView* Parent() const;

  // The view owns the child from now on. It goes before `before` (a child
  // of this view), or at the end.
  void AddChild(BView* child, BView* before = NULL);
  bool RemoveChild(BView* child);
  int32 CountChildren() const;
  BView* ChildAt(int32 index) const;

  // (0, 0, width, height) of the frame; the frame is in the parent's
  // coordinates.
  BRect Bounds() const;
  BRect Frame() const;

  const char* Name() const;
  uint32 ResizingMode() const;
  uint32 Flags() const;

 private:
  friend class BWindow;

  BRect fFrame;
  uint32 fResizingMode;
  uint32 fFlags;
  BView* fParent;
  BWindow* fWindow;  // set on the window's top-level views only
  std::vector<BView*> fChildren;
};

#endif
