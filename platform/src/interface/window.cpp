/*
 * A window owns its top-level views and tells the backend when it appears or goes. Once DrawViews
 * has given it a ViewDrawing, showing, hiding and input go through that object; otherwise the
 * backend hears of the window directly.
 */
#include <View.h>
#include <Window.h>
#include <standin/ViewWindows.h>

#include <memory>
#include <string>

#include "backend/backend.h"
#include "app/looper_core.h"
#include "interface/view_drawing.h"
#include "interface/view_list.h"

BWindow::BWindow(BRect frame, const char* title, window_type /*type*/, uint32 /*flags*/)
    : BLooper(title), fFrame(frame), fTitle(title != NULL ? title : ""), fHidden(true) {}

BWindow::~BWindow() {
  if (fViews) {
    // The desktop must not hand the pointer to a window that is going.
    fViews->Hide();
    // Keeps the line below from also reporting the window through WindowHidden, which is for
    // windows without drawn views.
    fHidden = true;
  }
  if (!fHidden.exchange(true)) standin::CurrentBackend().WindowHidden(this);
  for (BView* child : fChildren) {
    // Stops the child's destructor from calling RemoveChild, which would change the list during
    // this loop.
    child->fWindow = NULL;
    delete child;
  }
}

void BWindow::Show() {
  // Window threads carry the platform's "w>" prefix, so ps -L tells them apart.
  Core().StartThread("w>" + fTitle);
  // Only a real change from hidden to shown goes on, so repeated calls notify once.
  if (!fHidden.exchange(false)) return;
  if (fViews) {
    fViews->Show();
  } else {
    standin::CurrentBackend().WindowShown(this);
  }
}

void BWindow::Hide() {
  if (!fHidden.exchange(true)) return;
  if (fViews) {
    fViews->Hide();
  } else {
    standin::CurrentBackend().WindowHidden(this);
  }
}

bool BWindow::IsHidden() const { return fHidden; }

void BWindow::AddChild(BView* child, BView* before) {
  if (child == NULL || child->fParent != NULL || child->fWindow != NULL) return;
  standin::InsertView(fChildren, child, before);
  child->fWindow = this;
}

bool BWindow::RemoveChild(BView* child) {
  if (!standin::RemoveView(fChildren, child)) return false;
  if (fViews) fViews->Forget(child);
  child->fWindow = NULL;
  return true;
}

BRect BWindow::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

const char* BWindow::Title() const { return fTitle.c_str(); }

void BWindow::MessageReceived(BMessage* message) {
  if (fViews && fViews->HandleInput(message)) return;
  BLooper::MessageReceived(message);
}

BView* BWindow::CurrentFocus() const { return fViews ? fViews->Focus() : NULL; }

namespace standin {

void DrawViews(BWindow* window) {
  // Belongs before Show, because Show and Hide choose their backend call by whether fViews is set.
  // A second call keeps the existing object and its focus.
  if (window != nullptr && !window->fViews) window->fViews = std::make_unique<ViewDrawing>(window);
}

}  // namespace standin
