#include "interface/view_drawing.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <algorithm>
#include <cmath>

#include "interface/draw_context.h"
#include "interface/ui_colors.h"
#include "app/looper_core.h"

namespace standin {

namespace {

// Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32 Pixel(float coordinate) { return static_cast<int32>(std::lround(coordinate)); }

// Both edges belong to the frame, so one from 0 to 9 is ten pixels wide.
bool Contains(const BRect& frame, float x, float y) {
  return x >= frame.left && x <= frame.right && y >= frame.top && y <= frame.bottom;
}

// The point is relative to the views' common parent and is shifted for each level: (30, 25) in a
// view at (10, 20) is tested against its children as (20, 5). Children are tried only when the
// point is in their parent, which matches the clipping in DrawTree.
BView* Deepest(const std::vector<BView*>& views, float x, float y) {
  // Later children are drawn over earlier ones, so they are hit first.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    BView* view = *it;
    const BRect frame = view->Frame();
    if (!Contains(frame, x, y)) continue;
    std::vector<BView*> children;
    for (int32 i = 0; i < view->CountChildren(); ++i) children.push_back(view->ChildAt(i));
    BView* inner = Deepest(children, x - frame.left, y - frame.top);
    return inner != nullptr ? inner : view;
  }
  return nullptr;
}

// Parents come before their children and siblings keep their list order; this is the order Tab
// follows.
void CollectNavigable(BView* view, std::vector<BView*>* into) {
  if ((view->Flags() & B_NAVIGABLE) != 0) into->push_back(view);
  for (int32 i = 0; i < view->CountChildren(); ++i) CollectNavigable(view->ChildAt(i), into);
}

// A view counts as within itself, so Forget also covers the case where the leaving view holds the
// focus.
bool IsWithin(const BView* view, const BView* ancestor) {
  for (const BView* up = view; up != nullptr; up = up->Parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

}  // namespace

// Frames are relative to the parent, so the offsets add up: a view at (5, 5) inside one at (10,
// 20) starts at (15, 25).
BPoint WindowOrigin(const BView* view) {
  BPoint origin;
  for (const BView* up = view; up != nullptr; up = up->Parent()) {
    origin.x += up->Frame().left;
    origin.y += up->Frame().top;
  }
  return origin;
}

ViewDrawing* ViewDrawing::Of(const BWindow* window) {
  return window != nullptr ? window->fViews.get() : nullptr;
}

ViewWindowClient* ViewWindowOf(const BWindow* window) { return ViewDrawing::Of(window); }

// A shown window measures with the backend that draws it, so text widths fit the picture; a
// detached view or a hidden window falls back to the current backend.
const TextFace& ViewDrawing::FaceFor(const BView* view) {
  ViewDrawing* views = Of(view != nullptr ? view->Window() : nullptr);
  Backend* backend = views != nullptr ? views->fBackend.load() : nullptr;
  return backend != nullptr ? backend->Face() : CurrentBackend().Face();
}

// The edges are inclusive: bounds from 0 to 99 have a Width() of 99 but cover 100 pixels.
int32 ViewDrawing::Width() const { return Pixel(fWindow->Bounds().Width()) + 1; }

int32 ViewDrawing::Height() const { return Pixel(fWindow->Bounds().Height()) + 1; }

void ViewDrawing::Deliver(const BMessage& message) {
  BMessage copy(message);
  fWindow->PostMessage(&copy);
}

void ViewDrawing::Show() {
  Backend* backend = &CurrentBackend();
  // The exchange lets only the first of repeated calls register the window, and fBackend is
  // already set when the backend learns of it.
  if (fBackend.exchange(backend) == nullptr) backend->ShowViewWindow(this);
  Invalidate();
}

void ViewDrawing::Hide() {
  // Taking the pointer out makes a second call harmless, as when the destructor hides a window
  // that is already hidden.
  if (Backend* backend = fBackend.exchange(nullptr)) backend->HideViewWindow(this);
}

void ViewDrawing::Invalidate() {
  // A redraw that is already queued will show this change too, so a burst of calls posts a single
  // task.
  if (fRedrawPending.exchange(true)) return;
  const bool posted = fWindow->Core().PostTask([this] {
    // Lowered before drawing, so that an Invalidate made during Render queues another pass instead
    // of being lost.
    fRedrawPending = false;
    Render();
  });
  // Without this a refused task would leave the flag raised and block every later redraw.
  if (!posted) fRedrawPending = false;
}

void ViewDrawing::HandleNow(const BMessage& message) {
  BMessage copy(message);
  LooperCore& core = fWindow->Core();
  core.Call([&core, &copy] { core.Dispatch(&copy); });
  // The redraw that the message asked for was queued behind it.
  core.Call([] {});
}

void ViewDrawing::Render() {
  // Read once, so the face and the presentation come from the same backend even if Hide runs
  // meanwhile. A redraw still queued after Hide ends here.
  Backend* backend = fBackend.load();
  if (backend == nullptr) return;
  Canvas canvas(Width(), Height(), PackColor(kPanelGrey));
  for (BView* view : fWindow->fChildren) {
    DrawTree(view, canvas, backend->Face(), 0, 0, 0, 0, canvas.Width() - 1,
             canvas.Height() - 1);
  }
  backend->PresentViewWindow(this, canvas);
}

// x and y are the parent's origin in window pixels, and the clip is narrowed at each level. With a
// parent at 20 clipped at 69, a child from 10 to 59 starts at 30 and would end at 79, but is cut
// at 69. The clip is passed by value, so siblings do not affect each other.
void ViewDrawing::DrawTree(BView* view, Canvas& canvas, const TextFace& face, int32 x, int32 y,
                           int32 clipLeft, int32 clipTop, int32 clipRight, int32 clipBottom) {
  const BRect frame = view->Frame();
  const int32 left = x + Pixel(frame.left);
  const int32 top = y + Pixel(frame.top);
  clipLeft = std::max(clipLeft, left);
  clipTop = std::max(clipTop, top);
  clipRight = std::min(clipRight, x + Pixel(frame.right));
  clipBottom = std::min(clipBottom, y + Pixel(frame.bottom));
  // Nothing of the view is visible, and its children could not be either, since their clip lies
  // within this one.
  if (clipLeft > clipRight || clipTop > clipBottom) return;
  // A view without this flag gets no background and no Draw call, but its children are still
  // drawn.
  if ((view->Flags() & B_WILL_DRAW) != 0) {
    canvas.SetView(left, top, clipLeft, clipTop, clipRight, clipBottom);
    const BRect bounds = view->Bounds();
    canvas.FillRect(bounds.left, bounds.top, bounds.right, bounds.bottom,
                    PackColor(view->ViewColor()));
    ScopedDrawContext drawing({view, &canvas, &face});
    view->Draw(bounds);
  }
  for (int32 i = 0; i < view->CountChildren(); ++i) {
    DrawTree(view->ChildAt(i), canvas, face, left, top, clipLeft, clipTop, clipRight,
             clipBottom);
  }
}

BView* ViewDrawing::ViewAt(float x, float y) const { return Deepest(fWindow->fChildren, x, y); }

std::vector<BView*> ViewDrawing::Navigable() const {
  std::vector<BView*> views;
  for (BView* view : fWindow->fChildren) CollectNavigable(view, &views);
  return views;
}

void ViewDrawing::SetFocus(BView* view, bool focus) {
  // Kept to compare with afterwards: taking the focus from a view that does not have it changes
  // nothing and asks for no redraw.
  BView* before = fFocus;
  if (focus) {
    fFocus = view;
  } else if (fFocus == view) {
    fFocus = nullptr;
  }
  if (before == fFocus) return;
  if (before != nullptr) before->Invalidate();
  if (fFocus != nullptr) fFocus->Invalidate();
}

// Must run before the view is deleted, since both pointers are used by later messages without any
// further check.
void ViewDrawing::Forget(BView* view) {
  if (fFocus != nullptr && IsWithin(fFocus, view)) fFocus = nullptr;
  if (fMouseView != nullptr && IsWithin(fMouseView, view)) fMouseView = nullptr;
}

void ViewDrawing::MoveFocus(bool backwards) {
  const std::vector<BView*> views = Navigable();
  if (views.empty()) return;
  auto at = std::find(views.begin(), views.end(), fFocus);
  size_t next;
  if (at == views.end()) {
    next = backwards ? views.size() - 1 : 0;
  } else {
    const size_t index = static_cast<size_t>(at - views.begin());
    // Adding the size before taking one away keeps the unsigned index from going below zero: with
    // three views, backwards from 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (index + views.size() - 1) % views.size() : (index + 1) % views.size();
  }
  views[next]->MakeFocus(true);
}

bool ViewDrawing::HandleInput(BMessage* message) {
  switch (message->what) {
    case B_MOUSE_DOWN:
    case B_MOUSE_MOVED:
    case B_MOUSE_UP:
      HandleMouse(message);
      return true;
    case B_KEY_DOWN:
      HandleKey(message);
      return true;
    default:
      return false;
  }
}

void ViewDrawing::HandleMouse(BMessage* message) {
  float x = 0;
  float y = 0;
  if (message->FindFloat("x", &x) != B_OK || message->FindFloat("y", &y) != B_OK) return;
  // The view that was pressed keeps the pointer until the button is released, so a drag that
  // leaves its frame still reaches it.
  BView* target = fMouseView != nullptr ? fMouseView : ViewAt(x, y);
  if (message->what == B_MOUSE_DOWN) fMouseView = target;
  // Cleared before MouseUp is called, so the capture is over by the time the view reacts.
  if (message->what == B_MOUSE_UP) fMouseView = nullptr;
  if (target == nullptr) return;
  const BPoint origin = WindowOrigin(target);
  const BPoint where(x - origin.x, y - origin.y);
  if (message->what == B_MOUSE_DOWN) {
    target->MouseDown(where);
  } else if (message->what == B_MOUSE_UP) {
    target->MouseUp(where);
  } else {
    const uint32 transit =
        Contains(target->Bounds(), where.x, where.y) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
    target->MouseMoved(where, transit, nullptr);
  }
}

void ViewDrawing::HandleKey(BMessage* message) {
  int8 byte = 0;
  if (message->FindInt8("byte", &byte) != B_OK) return;
  // Tab is taken here before the focused view sees it; without a modifiers field it moves
  // forwards.
  if (byte == B_TAB) {
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    MoveFocus((modifiers & B_SHIFT_KEY) != 0);
    return;
  }
  if (fFocus == nullptr) return;
  const char bytes[2] = {static_cast<char>(byte), '\0'};
  fFocus->KeyDown(bytes, 1);
}

}  // namespace standin
