// The host's own window, the one the saver is handed a view of. The saver
// quits it when it takes over the screen; the runner must see that happen.
#ifndef QUORVANE_HOST_COMMON_HOSTING_HOST_WINDOW_H
#define QUORVANE_HOST_COMMON_HOSTING_HOST_WINDOW_H

#include <atomic>

#include <View.h>
#include <Window.h>

namespace quorvane {

class HostWindow : public BWindow {
 public:
  // gone is raised when the window is destroyed; it must outlive the window.
  HostWindow(BRect frame, std::atomic<bool>& gone);
  ~HostWindow() override;

  // The view that fills the window and is handed to the saver.
  BView* SaverView() const { return view_; }

 private:
  std::atomic<bool>& gone_;
  BView* view_;  // owned by the window once added
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_HOSTING_HOST_WINDOW_H
