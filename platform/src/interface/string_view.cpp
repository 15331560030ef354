/*
 * Draws one line of text from the view's left edge, centred vertically; null text is kept as an
 * empty string.
 */
#include <StringView.h>

#include <cmath>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text != NULL ? text : "") {}

BStringView::~BStringView() = default;

void BStringView::SetText(const char* text) {
  fText = text != NULL ? text : "";
  Invalidate();
}

const char* BStringView::Text() const { return fText.c_str(); }

void BStringView::Draw(BRect /*updateRect*/) {
  font_height height;
  GetFontHeight(&height);
  const BRect bounds = Bounds();
  const float textHeight = height.ascent + height.descent;
  // Both edges count, hence the + 1: height 19, ascent 9 and descent 3 give 4 + 9 = 13.
  const float baseline =
      std::floor(bounds.top + (bounds.Height() + 1 - textHeight) / 2 + height.ascent);
  DrawString(fText.c_str(), BPoint(bounds.left, baseline));
}
