#include "offscreen/frame_capture.h"

#include <standin/Clock.h>

namespace standin::offscreen {

FrameCapture& Capture() {
  static FrameCapture* capture = new FrameCapture;
  return *capture;
}

void StartRecording(bigtime_t framePeriod, FrameSink sink) {
  Capture().Start(framePeriod, std::move(sink));
}

int64 StopRecording() { return Capture().Stop(); }

void FrameCapture::Start(bigtime_t framePeriod, FrameSink sink) {
  std::lock_guard<std::mutex> guard(fMutex);
  fSink = std::move(sink);
  fPeriod = framePeriod;
  fPending = false;
  fHanded = 0;
  fActive.store(true);
}

int64 FrameCapture::Stop() {
  std::lock_guard<std::mutex> guard(fMutex);
  fActive.store(false);
  fSink = nullptr;
  fPending = false;
  return fHanded;
}

FrameCapture::Shot FrameCapture::Take(ScreenStack& stack, ScreenClient* client) {
  Shot shot;
  // The stack's lock is recursive and held throughout, so the holder cannot
  // change between the look at it and the copy.
  stack.WithHolder([&](ScreenClient* holder) {
    if ((client != nullptr && holder != client) || !stack.HasDisplay()) return;
    shot.taken = true;
    shot.mode = holder->Mode();
    shot.memory = stack.CopyMemory();
    shot.colors = holder->Colors();
  });
  return shot;
}

void FrameCapture::Hand(const Shot& shot) {
  if (!fPending || !fSink) return;
  fPending = false;
  const RecordedFrame frame{fHanded,
                            shot.mode.width,
                            shot.mode.height,
                            shot.mode.bitsPerPixel,
                            shot.mode.BytesPerRow(),
                            shot.memory.data(),
                            fPendingColors.data()};
  ++fHanded;
  fSink(frame);
}

void FrameCapture::AtRetrace(ScreenStack& stack) {
  if (!fActive.load()) return;
  const Shot shot = Take(stack, nullptr);
  std::lock_guard<std::mutex> guard(fMutex);
  if (!fActive.load()) return;
  if (shot.taken) {
    // The memory still holds the previous flip's frame; the colours already
    // belong to the frame about to be copied in.
    Hand(shot);
    fPendingColors = shot.colors;
    fPending = true;
  }
  AdvanceSimulatedClock(fPeriod);
}

void FrameCapture::AtHide(ScreenStack& stack, ScreenClient* client) {
  if (!fActive.load()) return;
  const Shot shot = Take(stack, client);
  std::lock_guard<std::mutex> guard(fMutex);
  if (shot.taken) Hand(shot);
}

}  // namespace standin::offscreen
