/*
 * Draws a slider and maps pointer and key input to a value between two limits. Measure works out
 * the geometry afresh from bounds, font, labels and marks, so drawing and hit testing agree. XOf
 * turns a value into a thumb position, and MouseMoved does the reverse. Input goes through Choose,
 * which sends a message only when the value changes, while SetValue clamps and stores without
 * sending one.
 */
#include <InterfaceDefs.h>
#include <Slider.h>

#include <algorithm>
#include <cmath>

#include "interface/ui_colors.h"

namespace {

constexpr rgb_color kMark = {112, 112, 112, 255};
constexpr rgb_color kThumb = {240, 240, 240, 255};
constexpr rgb_color kThumbLine = {160, 160, 160, 255};
constexpr rgb_color kDefaultBar = {160, 160, 160, 255};

constexpr float kThumbHalfWidth = 5;
constexpr float kThumbHeight = 16;
constexpr float kBarHeight = 6;
constexpr float kHashLength = 4;

}  // namespace

// Where the parts of the slider lie in its bounds, from its size and font.
struct BSlider::Layout {
  float labelBaseline = 0;
  float limitBaseline = 0;
  float barLeft = 0;
  float barRight = 0;
  float barTop = 0;
  float barBottom = 0;
  float thumbTop = 0;
  float thumbBottom = 0;
  float right = 0;
};

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
                 int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode,
                 uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fMin(std::min(minValue, maxValue)),
      fMax(std::max(minValue, maxValue)),
      fStyle(thumbType),
      fBarColor(kDefaultBar),
      fFillColor(kDefaultBar) {
  // The base class starts at 0, which may lie outside the limits. The limits were put in order
  // above, as std::clamp needs.
  BControl::SetValue(fMin);
}

BSlider::~BSlider() = default;

void BSlider::SetValue(int32 value) { BControl::SetValue(std::clamp(value, fMin, fMax)); }

status_t BSlider::Invoke(BMessage* message) { return BControl::Invoke(message); }

void BSlider::GetLimits(int32* minimum, int32* maximum) const {
  if (minimum != NULL) *minimum = fMin;
  if (maximum != NULL) *maximum = fMax;
}

thumb_style BSlider::Style() const { return fStyle; }

void BSlider::SetBarColor(rgb_color color) {
  fBarColor = color;
  Invalidate();
}

rgb_color BSlider::BarColor() const { return fBarColor; }

void BSlider::UseFillColor(bool useFill, const rgb_color* color) {
  fUseFill = useFill;
  // A null colour keeps the last one, so filling can be switched on and off without naming it
  // again.
  if (color != NULL) fFillColor = *color;
  Invalidate();
}

bool BSlider::FillColor(rgb_color* color) const {
  if (color != NULL) *color = fFillColor;
  return fUseFill;
}

void BSlider::SetHashMarks(hash_mark_location where) {
  fHashMarks = where;
  Invalidate();
}

hash_mark_location BSlider::HashMarks() const { return fHashMarks; }

void BSlider::SetHashMarkCount(int32 count) {
  fHashMarkCount = std::max<int32>(count, 0);
  Invalidate();
}

int32 BSlider::HashMarkCount() const { return fHashMarkCount; }

void BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel) {
  // Null and empty labels are both stored as an empty string; these flags tell them apart. An
  // empty label still takes up its line in Measure, a null one does not.
  fHasMinLabel = minLabel != NULL;
  fHasMaxLabel = maxLabel != NULL;
  fMinLabel = minLabel != NULL ? minLabel : "";
  fMaxLabel = maxLabel != NULL ? maxLabel : "";
  Invalidate();
}

const char* BSlider::MinLimitLabel() const { return fHasMinLabel ? fMinLabel.c_str() : NULL; }

const char* BSlider::MaxLimitLabel() const { return fHasMaxLabel ? fMaxLabel.c_str() : NULL; }

// At least 1, so that an arrow key cannot stand still or move the wrong way.
void BSlider::SetKeyIncrementValue(int32 increment) { fKeyIncrement = std::max<int32>(increment, 1); }

int32 BSlider::KeyIncrementValue() const { return fKeyIncrement; }

// Takes the room for label, limit labels and marks off the top and bottom, centres the thumb in
// what is left, and the bar in the thumb. With bounds.bottom 49, ascent 9, descent 3, a label,
// limit labels and no marks, top is 14 and bottom 37; the thumb then runs from 18 to 33 and the
// bar from 23 to 28.
BSlider::Layout BSlider::Measure() const {
  font_height height;
  GetFontHeight(&height);
  const float ascent = std::ceil(height.ascent);
  const float line = ascent + std::ceil(height.descent);
  const BRect bounds = Bounds();
  Layout layout;
  layout.right = bounds.right;
  layout.labelBaseline = ascent;
  layout.limitBaseline = bounds.bottom - std::ceil(height.descent);
  float top = Label()[0] != '\0' ? line + 2 : 1;
  float bottom = fHasMinLabel || fHasMaxLabel ? bounds.bottom - line : bounds.bottom - 1;
  if ((fHashMarks & B_HASH_MARKS_TOP) != 0) top += kHashLength + 1;
  if ((fHashMarks & B_HASH_MARKS_BOTTOM) != 0) bottom -= kHashLength + 1;
  // In a low view the thumb shrinks with the room, but not below the bar's height, or the bar
  // would stick out of it.
  const float thumbHeight = std::max(std::min(kThumbHeight, bottom - top + 1), kBarHeight);
  layout.thumbTop = std::floor(top + (bottom - top + 1 - thumbHeight) / 2);
  layout.thumbBottom = layout.thumbTop + thumbHeight - 1;
  layout.barTop = std::floor(layout.thumbTop + (thumbHeight - kBarHeight) / 2);
  layout.barBottom = layout.barTop + kBarHeight - 1;
  // Half a thumb and one pixel are kept free at both ends, so the thumb stays inside the view at
  // either limit.
  layout.barLeft = kThumbHalfWidth + 1;
  // A view that is too narrow gets a bar of zero span, not a reversed one; MouseMoved tests for
  // that before it divides.
  layout.barRight = std::max(bounds.right - kThumbHalfWidth - 1, layout.barLeft);
  return layout;
}

namespace {

// Places a value on the bar in proportion: 25 between 0 and 100 on a bar from 6 to 206 gives 56.
// The differences are taken as doubles because two far-apart int32 limits could overflow. Equal
// limits would divide by zero and so answer the left end.
float XOf(int32 value, int32 minimum, int32 maximum, float left, float right) {
  if (maximum == minimum) return left;
  return std::round(left + (right - left) * (double(value) - minimum) / (double(maximum) - minimum));
}

}  // namespace

void BSlider::Draw(BRect /*updateRect*/) {
  const Layout layout = Measure();
  const float thumbX = XOf(Value(), fMin, fMax, layout.barLeft, layout.barRight);
  const bool focus = IsFocus();

  SetHighColor(standin::kControlText);
  if (Label()[0] != '\0') {
    DrawString(Label(), BPoint(0, layout.labelBaseline));
    if (focus) {
      SetHighColor(standin::kFocusColor);
      StrokeLine(BPoint(0, layout.labelBaseline + 2),
                 BPoint(StringWidth(Label()), layout.labelBaseline + 2));
    }
  }

  // The bar, filled up to the thumb when the fill colour is in use.
  SetHighColor(standin::kControlEdge);
  StrokeRect(BRect(layout.barLeft, layout.barTop, layout.barRight, layout.barBottom));
  SetHighColor(fBarColor);
  FillRect(BRect(layout.barLeft + 1, layout.barTop + 1, layout.barRight - 1, layout.barBottom - 1));
  // With the thumb at the left end there is nothing to fill.
  if (fUseFill && thumbX > layout.barLeft + 1) {
    SetHighColor(fFillColor);
    FillRect(BRect(layout.barLeft + 1, layout.barTop + 1, thumbX, layout.barBottom - 1));
  }

  if (fHashMarkCount > 0 && fHashMarks != B_HASH_MARKS_NONE) {
    SetHighColor(kMark);
    for (int32 i = 0; i < fHashMarkCount; ++i) {
      // The marks divide the bar into count - 1 gaps, with one at each end: five marks from 6 to
      // 206 stand at 6, 56, 106, 156 and 206. A single mark would divide by zero and goes in the
      // middle.
      const float x = fHashMarkCount == 1
                          ? std::round((layout.barLeft + layout.barRight) / 2)
                          : std::round(layout.barLeft + (layout.barRight - layout.barLeft) * i /
                                                            (fHashMarkCount - 1));
      if ((fHashMarks & B_HASH_MARKS_TOP) != 0) {
        // Four pixels long with one left blank before the thumb: for thumbTop 18 the mark covers
        // 13 to 16.
        StrokeLine(BPoint(x, layout.thumbTop - 1 - kHashLength), BPoint(x, layout.thumbTop - 2));
      }
      if ((fHashMarks & B_HASH_MARKS_BOTTOM) != 0) {
        StrokeLine(BPoint(x, layout.thumbBottom + 2),
                   BPoint(x, layout.thumbBottom + 1 + kHashLength));
      }
    }
  }

  // Drawn after the bar and the marks, so the thumb lies on top of them.
  const BRect thumb(thumbX - kThumbHalfWidth, layout.thumbTop, thumbX + kThumbHalfWidth,
                    layout.thumbBottom);
  if (fStyle == B_BLOCK_THUMB) {
    SetHighColor(kThumb);
    FillRect(thumb);
    SetHighColor(kThumbLine);
    StrokeLine(BPoint(thumbX, thumb.top + 3), BPoint(thumbX, thumb.bottom - 3));
    SetHighColor(focus ? standin::kFocusColor : standin::kControlEdge);
    StrokeRect(thumb);
  } else {
    SetHighColor(focus ? standin::kFocusColor : standin::kControlEdge);
    for (float y = layout.barBottom + 1; y <= thumb.bottom; ++y) {
      // Builds a triangle from lines that widen downwards: with the bar ending at 28 and the thumb
      // at 33, half goes from 1 to 5. If the thumb is no taller than the bar the loop does not
      // run, so the divisor is not zero here.
      const float half = (y - layout.barBottom) * kThumbHalfWidth / (thumb.bottom - layout.barBottom);
      StrokeLine(BPoint(thumbX - half, y), BPoint(thumbX + half, y));
    }
  }

  SetHighColor(standin::kControlText);
  if (fHasMinLabel) DrawString(fMinLabel.c_str(), BPoint(0, layout.limitBaseline));
  if (fHasMaxLabel) {
    // The right edge counts as a pixel, hence the + 1: text 30 wide with right at 99 starts at 70
    // and ends on 99.
    DrawString(fMaxLabel.c_str(),
               BPoint(layout.right - StringWidth(fMaxLabel.c_str()) + 1, layout.limitBaseline));
  }
}

// The one way from user input to a message. Comparing after the clamp means that dragging on past
// an end sends nothing more. The value is stored first because Invoke reads it for the message.
void BSlider::Choose(int32 value) {
  value = std::clamp(value, fMin, fMax);
  if (value == Value()) return;
  SetValue(value);
  Invoke();
}

void BSlider::MouseDown(BPoint where) {
  const Layout layout = Measure();
  const float thumbX = XOf(Value(), fMin, fMax, layout.barLeft, layout.barRight);
  // A little slack around the thumb's band: the bar is a small target.
  if (where.y < layout.thumbTop - 2 || where.y > layout.thumbBottom + 2) return;
  // The reach goes half a thumb past the bar, so a thumb standing at a limit can be grabbed by its
  // outer half.
  if (where.x < layout.barLeft - kThumbHalfWidth || where.x > layout.barRight + kThumbHalfWidth) {
    return;
  }
  // Must be set before the MouseMoved call below, which returns at once without it.
  fDragging = true;
  // Grabbed on the thumb, it keeps its place under the pointer; a click on
  // the bar brings the thumb there.
  fGrabOffset = std::fabs(where.x - thumbX) <= kThumbHalfWidth ? where.x - thumbX : 0;
  MouseMoved(where, B_INSIDE_VIEW, NULL);
}

void BSlider::MouseMoved(BPoint where, uint32 /*transit*/, const BMessage* /*dragMessage*/) {
  if (!fDragging) return;
  const Layout layout = Measure();
  const double span = layout.barRight - layout.barLeft;
  if (span <= 0) return;
  // The reverse of XOf: on a bar from 6 to 206 with limits 0 and 100, x = 60 gives 54 / 200 = 0.27
  // and so 27. Grabbed 3 pixels right of its centre, the thumb needs the pointer at 63 for that.
  // Beyond the ends the share stays at 0 or 1.
  const double at = std::clamp((where.x - fGrabOffset - layout.barLeft) / span, 0.0, 1.0);
  Choose(fMin + static_cast<int32>(std::lround(at * (double(fMax) - fMin))));
}

void BSlider::MouseUp(BPoint where) {
  // The release point counts as a last move, so it has to be handled while fDragging is still set.
  MouseMoved(where, B_INSIDE_VIEW, NULL);
  fDragging = false;
}

void BSlider::KeyDown(const char* bytes, int32 numBytes) {
  if (numBytes < 1 || bytes == NULL) return;
  switch (bytes[0]) {
    case B_LEFT_ARROW:
    case B_DOWN_ARROW:
      // Widened to 64 bits, so a step near the end of the int32 range cannot overflow before it is
      // held to the limit.
      Choose(static_cast<int32>(std::max<int64>(int64(Value()) - fKeyIncrement, fMin)));
      return;
    case B_RIGHT_ARROW:
    case B_UP_ARROW:
      Choose(static_cast<int32>(std::min<int64>(int64(Value()) + fKeyIncrement, fMax)));
      return;
    case B_HOME:
      Choose(fMin);
      return;
    case B_END:
      Choose(fMax);
      return;
    default:
      BControl::KeyDown(bytes, numBytes);
  }
}
