// A view that shows one line of text.
#ifndef QUORVANE_PLATFORM_INCLUDE_STRINGVIEW_H
#define QUORVANE_PLATFORM_INCLUDE_STRINGVIEW_H

#include <View.h>

#include <string>

class _EXPORT BStringView : public BView {
 public:
  BStringView(BRect frame, const char* name, const char* text,
              uint32 resizingMode = B_FOLLOW_LEFT_TOP, uint32 flags = B_WILL_DRAW);
  ~BStringView() override;

  void SetText(const char* text);
  const char* Text() const;

  // The text from the left edge, centred on the view's height; what does
  // not fit is cut off at the view's edge.
  void Draw(BRect updateRect) override;

 private:
  std::string fText;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_STRINGVIEW_H
