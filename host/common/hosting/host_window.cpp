#include "common/hosting/host_window.h"

namespace quorvane {

HostWindow::HostWindow(BRect frame, std::atomic<bool>& gone)
    : BWindow(frame, "Quorvane", B_TITLED_WINDOW, 0), gone_(gone) {
  view_ = new BView(BRect(0, 0, frame.Width(), frame.Height()), "saver",
                    B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
  AddChild(view_);
}

HostWindow::~HostWindow() { gone_.store(true); }

}  // namespace quorvane
