// The stand-in's recording control for the host: the offscreen display hands
// over every frame it shows, each seen through the colour table in force when
// it was flipped, and moves the simulated clock (Clock.h) on by one frame
// period at every retrace wait. Not a header of the platform; the system
// never includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_RECORDING_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_RECORDING_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <functional>

namespace standin::offscreen {

struct RecordedFrame {
  int64 index;  // 0 for the first frame flipped after StartRecording
  int32 width;
  int32 height;
  int32 bitsPerPixel;
  int32 bytesPerRow;
  const uint8* memory;      // bytesPerRow * height bytes, rows top first
  const rgb_color* colors;  // 256 entries
};

// Called on the thread that waits for the retrace (the one that flips), one
// frame at a time and in order. The frame is only valid during the call.
using FrameSink = std::function<void(const RecordedFrame&)>;

// A flip waits for the retrace and then copies its frame into the display
// memory, after any colour change of that frame. So the frame flipped after
// retrace wait k is handed over at wait k + 1 with the table of wait k, and
// the last one when its window screen is hidden, before its disconnection
// can touch anything. Each wait then advances the simulated clock by
// framePeriod, which changes nothing while the real clock is in use.
// Replaces a recording under way.
void StartRecording(bigtime_t framePeriod, FrameSink sink);

// Ends the recording; a frame not yet handed over is dropped. Answers the
// number of frames handed over.
int64 StopRecording();

}  // namespace standin::offscreen

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_RECORDING_H
