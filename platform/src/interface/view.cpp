/*
 * Views form a tree in which a view has a parent view or, at the top, a window, but not both.
 * Drawing calls reach a canvas only while a draw context for this very view is current on the
 * calling thread; otherwise they do nothing. Focus and redraw requests climb to the top view's
 * window and go to its ViewDrawing, so they have no effect on a detached view or in a window whose
 * views are not drawn.
 */
#include <View.h>
#include <Window.h>

#include "interface/draw_context.h"
#include "interface/ui_colors.h"
#include "interface/view_drawing.h"
#include "interface/view_list.h"

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};

// The canvas when this view is the one being drawn on this thread.
standin::DrawContext* DrawingOf(const BView* view) {
  // Comparing the view as well keeps one view's Draw from painting through another, whose origin
  // and clip the canvas is not set to.
  standin::DrawContext* context = standin::CurrentDrawContext();
  return context != nullptr && context->view == view ? context : nullptr;
}

}  // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name),
      fFrame(frame),
      fResizingMode(resizingMode),
      fFlags(flags),
      fParent(NULL),
      fWindow(NULL),
      fHighColor(kBlack),
      fViewColor(standin::kPanelGrey) {}

BView::~BView() {
  // This comes first because Window() climbs through fParent, and the focus and pointer target
  // must be dropped while the views below still exist.
  if (standin::ViewDrawing* views = standin::ViewDrawing::Of(Window())) views->Forget(this);
  for (BView* child : fChildren) {
    // With its parent cleared, the child's destructor does not call RemoveChild here, which would
    // erase from fChildren while this loop walks it.
    child->fParent = NULL;
    delete child;
  }
  // A view deleted while still in a tree must not stay there as a dangling
  // pointer that its owner would delete again.
  if (fParent != NULL) fParent->RemoveChild(this);
  if (fWindow != NULL) fWindow->RemoveChild(this);
}

BWindow* BView::Window() const {
  const BView* top = this;
  while (top->fParent != NULL) top = top->fParent;
  return top->fWindow;
}

BView* BView::Parent() const { return fParent; }

void BView::AddChild(BView* child, BView* before) {
  // A child that already has a place is left there without any error; it must be removed before it
  // can be added elsewhere.
  if (child == NULL || child->fParent != NULL || child->fWindow != NULL) return;
  // A view may not become its own descendant.
  for (const BView* up = this; up != NULL; up = up->fParent) {
    if (up == child) return;
  }
  standin::InsertView(fChildren, child, before);
  child->fParent = this;
}

bool BView::RemoveChild(BView* child) {
  if (!standin::RemoveView(fChildren, child)) return false;
  // The child is not deleted: it belongs to the caller again, and focus or pointer capture held
  // anywhere below it ends here.
  if (standin::ViewDrawing* views = standin::ViewDrawing::Of(Window())) views->Forget(child);
  child->fParent = NULL;
  return true;
}

int32 BView::CountChildren() const { return static_cast<int32>(fChildren.size()); }

BView* BView::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return NULL;
  return fChildren[index];
}

// The frame moved to the view's own origin: a frame from (10, 20) to (109, 49) gives (0, 0) to
// (99, 29).
BRect BView::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

BRect BView::Frame() const { return fFrame; }

const char* BView::Name() const { return BHandler::Name(); }

uint32 BView::ResizingMode() const { return fResizingMode; }

uint32 BView::Flags() const { return fFlags; }

void BView::Draw(BRect /*updateRect*/) {}

void BView::MouseDown(BPoint /*where*/) {}

void BView::MouseMoved(BPoint /*where*/, uint32 /*transit*/, const BMessage* /*dragMessage*/) {}

void BView::MouseUp(BPoint /*where*/) {}

// A key that a view does not handle climbs to its parent, and is dropped after the topmost view.
void BView::KeyDown(const char* bytes, int32 numBytes) {
  if (fParent != NULL) fParent->KeyDown(bytes, numBytes);
}

void BView::MakeFocus(bool focus) {
  if (standin::ViewDrawing* views = standin::ViewDrawing::Of(Window())) {
    views->SetFocus(this, focus);
  }
}

bool BView::IsFocus() const {
  standin::ViewDrawing* views = standin::ViewDrawing::Of(Window());
  return views != NULL && views->Focus() == this;
}

void BView::SetHighColor(rgb_color color) { fHighColor = color; }

rgb_color BView::HighColor() const { return fHighColor; }

// The view colour is filled in before Draw runs, so a change needs a redraw; the high colour only
// affects later drawing calls.
void BView::SetViewColor(rgb_color color) {
  fViewColor = color;
  Invalidate();
}

rgb_color BView::ViewColor() const { return fViewColor; }

void BView::FillRect(BRect rect) {
  if (standin::DrawContext* drawing = DrawingOf(this)) {
    drawing->canvas->FillRect(rect.left, rect.top, rect.right, rect.bottom,
                              standin::PackColor(fHighColor));
  }
}

void BView::StrokeRect(BRect rect) {
  StrokeLine(BPoint(rect.left, rect.top), BPoint(rect.right, rect.top));
  StrokeLine(BPoint(rect.right, rect.top), BPoint(rect.right, rect.bottom));
  StrokeLine(BPoint(rect.right, rect.bottom), BPoint(rect.left, rect.bottom));
  StrokeLine(BPoint(rect.left, rect.bottom), BPoint(rect.left, rect.top));
}

void BView::StrokeLine(BPoint start, BPoint end) {
  if (standin::DrawContext* drawing = DrawingOf(this)) {
    drawing->canvas->Line(start.x, start.y, end.x, end.y, standin::PackColor(fHighColor));
  }
}

void BView::DrawString(const char* text, BPoint where) {
  standin::DrawContext* drawing = DrawingOf(this);
  if (drawing == NULL || text == NULL) return;
  drawing->face->Draw(*drawing->canvas, where.x, where.y, text, standin::PackColor(fHighColor));
}

// Measuring needs no draw context, so a view can size itself before it is in a window.
float BView::StringWidth(const char* text) const {
  return text != NULL ? standin::ViewDrawing::FaceFor(this).Width(text) : 0;
}

void BView::GetFontHeight(font_height* height) const {
  if (height == NULL) return;
  const standin::TextFace& face = standin::ViewDrawing::FaceFor(this);
  height->ascent = face.Ascent();
  height->descent = face.Descent();
  height->leading = 0;
}

// Redraws the whole window, not just this view; requests made before the redraw runs merge into
// one.
void BView::Invalidate() {
  if (standin::ViewDrawing* views = standin::ViewDrawing::Of(Window())) views->Invalidate();
}
