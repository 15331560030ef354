/*
 * Keeps a tree of views in which each parent owns its children and deletes them with itself.
 * AddChild takes only a view without parent or window, so a view hangs in one place at a time.
 * Window() climbs to the top view, the one whose fWindow counts.
 */
#include <View.h>
#include <Window.h>

#include <algorithm>

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name),
      fFrame(frame),
      fResizingMode(resizingMode),
      fFlags(flags),
      fParent(NULL),
      fWindow(NULL) {}

BView::~BView() {
  for (BView* child : fChildren) {
    // With fParent cleared, the child's destructor does not call RemoveChild here, which would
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
  if (child == NULL || child->fParent != NULL || child->fWindow != NULL) return;
  // A view may not become its own descendant.
  for (const BView* up = this; up != NULL; up = up->fParent) {
    if (up == child) return;
  }
  auto at = std::find(fChildren.begin(), fChildren.end(), before);
  // A `before` that is not among the children also leaves `at` at the end, so the child is
  // appended.
  if (before == NULL) at = fChildren.end();
  fChildren.insert(at, child);
  child->fParent = this;
}

// Detaches without deleting: the child is the caller's to delete from here on.
bool BView::RemoveChild(BView* child) {
  auto at = std::find(fChildren.begin(), fChildren.end(), child);
  if (child == NULL || at == fChildren.end()) return false;
  fChildren.erase(at);
  child->fParent = NULL;
  return true;
}

int32 BView::CountChildren() const { return static_cast<int32>(fChildren.size()); }

BView* BView::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return NULL;
  return fChildren[index];
}

BRect BView::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

BRect BView::Frame() const { return fFrame; }

const char* BView::Name() const { return BHandler::Name(); }

uint32 BView::ResizingMode() const { return fResizingMode; }

uint32 BView::Flags() const { return fFlags; }
