// A control that sets a whole number in a range by moving a thumb along a
// bar: dragged, clicked on the bar, or moved with the arrow keys while it
// has the focus. Every change of value invokes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_SLIDER_H
#define QUORVANE_PLATFORM_INCLUDE_SLIDER_H

#include <Control.h>
#include <GraphicsDefs.h>

#include <string>

enum thumb_style {
  B_BLOCK_THUMB,
  B_TRIANGLE_THUMB,
};

enum hash_mark_location {
  B_HASH_MARKS_NONE = 0,
  B_HASH_MARKS_TOP = 1,
  B_HASH_MARKS_LEFT = 1,
  B_HASH_MARKS_BOTTOM = 2,
  B_HASH_MARKS_RIGHT = 2,
  B_HASH_MARKS_BOTH = 3,
};

class _EXPORT BSlider : public BControl {
 public:
  // Takes the message over. The value starts at minValue.
  BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
          int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
          uint32 resizingMode = B_FOLLOW_LEFT_TOP,
          uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
  ~BSlider() override;

  // Kept within the limits.
  void SetValue(int32 value) override;
  status_t Invoke(BMessage* message = NULL) override;

  void GetLimits(int32* minimum, int32* maximum) const;
  thumb_style Style() const;

  virtual void SetBarColor(rgb_color color);
  rgb_color BarColor() const;
  // The part of the bar left of the thumb, in `color` (when given) while
  // useFill is set.
  virtual void UseFillColor(bool useFill, const rgb_color* color = NULL);
  // Whether the fill colour is in use; the colour in *color either way.
  bool FillColor(rgb_color* color) const;

  virtual void SetHashMarks(hash_mark_location where);
  hash_mark_location HashMarks() const;
  virtual void SetHashMarkCount(int32 count);
  int32 HashMarkCount() const;

  // Shown under the two ends of the bar; NULL shows none.
  virtual void SetLimitLabels(const char* minLabel, const char* maxLabel);
  const char* MinLimitLabel() const;
  const char* MaxLimitLabel() const;

  // How far an arrow key moves the value; 1 to begin with.
  virtual void SetKeyIncrementValue(int32 increment);
  int32 KeyIncrementValue() const;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
  void MouseUp(BPoint where) override;
  void KeyDown(const char* bytes, int32 numBytes) override;

 private:
  struct Layout;
  Layout Measure() const;
  // Sets the value the user chose and invokes the slider when it changed.
  void Choose(int32 value);

  int32 fMin;
  int32 fMax;
  thumb_style fStyle;
  rgb_color fBarColor;
  rgb_color fFillColor;
  bool fUseFill = false;
  hash_mark_location fHashMarks = B_HASH_MARKS_NONE;
  int32 fHashMarkCount = 0;
  std::string fMinLabel;
  std::string fMaxLabel;
  bool fHasMinLabel = false;
  bool fHasMaxLabel = false;
  int32 fKeyIncrement = 1;
  bool fDragging = false;
  float fGrabOffset = 0;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_SLIDER_H
