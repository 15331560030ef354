#include "record/last_lines.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr char kCut[] = " ...";

}  // namespace

void LastLines::EndLine() {
  if (open_.empty()) return;
  if (cut_) open_ += kCut;
  kept_.push_back(std::move(open_));
  open_.clear();
  cut_ = false;
  if (kept_.size() > lines_) {
    kept_.pop_front();
    ++dropped_;
  }
}

void LastLines::Take(const char* data, size_t size) {
  const char* const end = data + size;
  while (data < end) {
    const char* stop = std::find_if(data, end, [](char c) { return c == '\n' || c == '\r'; });
    const size_t room = lineBytes_ - std::min(lineBytes_, open_.size());
    const size_t length = static_cast<size_t>(stop - data);
    open_.append(data, std::min(room, length));
    if (length > room) cut_ = true;
    if (stop == end) return;
    EndLine();
    data = stop + 1;
  }
}

std::string LastLines::Text() const {
  std::string text;
  if (dropped_ > 0) {
    text = "... " + std::to_string(dropped_) + (dropped_ == 1 ? " earlier line\n" : " earlier lines\n");
  }
  for (const std::string& line : kept_) text += line + "\n";
  if (!open_.empty()) text += open_ + (cut_ ? kCut : "");
  return text;
}

}  // namespace quorvane
