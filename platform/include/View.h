// A view: a rectangle in a window, in a tree of views that own their children.
#ifndef QUORVANE_PLATFORM_INCLUDE_VIEW_H
#define QUORVANE_PLATFORM_INCLUDE_VIEW_H

#include <GraphicsDefs.h>
#include <Handler.h>
#include <Point.h>
#include <Rect.h>

#include <string>
#include <vector>

class BMessage;
class BWindow;

struct font_height {
  float ascent;
  float descent;
  float leading;
};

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

  // Called on the window's thread, with the window locked, once the window
  // draws its views (a window made to with standin::DrawViews). Draw's
  // drawing calls land in the view's own bounds; the view is first filled
  // with its view colour.
  virtual void Draw(BRect updateRect);
  // The point is in the view's own coordinates. A view that took the
  // button press gets every move and the release that follow it.
  virtual void MouseDown(BPoint where);
  virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
  virtual void MouseUp(BPoint where);
  // The focus view gets the keys that type; what a view does not use goes
  // on to its parent.
  virtual void KeyDown(const char* bytes, int32 numBytes);
  // Tab moves the focus to the next view with B_NAVIGABLE. A view in no
  // drawn window never has the focus.
  virtual void MakeFocus(bool focus = true);
  bool IsFocus() const;

  // Drawing, from inside Draw only: elsewhere the calls do nothing.
  void SetHighColor(rgb_color color);
  rgb_color HighColor() const;
  void SetViewColor(rgb_color color);
  rgb_color ViewColor() const;
  void FillRect(BRect rect);
  void StrokeRect(BRect rect);
  void StrokeLine(BPoint start, BPoint end);
  // `where` is the left end of the text's baseline.
  void DrawString(const char* text, BPoint where);
  // The window's font, anywhere.
  float StringWidth(const char* text) const;
  void GetFontHeight(font_height* height) const;
  // The view is drawn again soon, from any thread.
  void Invalidate();

 private:
  friend class BWindow;

  BRect fFrame;
  uint32 fResizingMode;
  uint32 fFlags;
  BView* fParent;
  BWindow* fWindow;  // set on the window's top-level views only
  std::vector<BView*> fChildren;
  rgb_color fHighColor;
  rgb_color fViewColor;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_VIEW_H
