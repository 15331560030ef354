// The children of a view or of a window, in the one order both keep: later
// ones are drawn over earlier ones and are hit first by the pointer.
#ifndef QUORVANE_PLATFORM_SRC_INTERFACE_VIEW_LIST_H
#define QUORVANE_PLATFORM_SRC_INTERFACE_VIEW_LIST_H

#include <algorithm>
#include <vector>

class BView;

namespace standin {

// Puts child in just before `before`, or last when before is NULL or not in
// the list.
inline void InsertView(std::vector<BView*>& views, BView* child, BView* before) {
  const auto at = before == nullptr ? views.end() : std::find(views.begin(), views.end(), before);
  views.insert(at, child);
}

// Takes child out of the list; false when it was not in it.
inline bool RemoveView(std::vector<BView*>& views, BView* child) {
  const auto at = std::find(views.begin(), views.end(), child);
  if (child == nullptr || at == views.end()) return false;
  views.erase(at);
  return true;
}

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_INTERFACE_VIEW_LIST_H
