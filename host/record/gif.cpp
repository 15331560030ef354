#include "record/gif.h"

#include <gif_lib.h>

#include <cstring>

namespace quorvane {

namespace {

constexpr int kColors = 256;
constexpr int kColorResolution = 8;  // bits per primary
constexpr int kBackground = 0;

int WriteBytes(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<ByteSink*>(gif->UserData);
  return out->Write(data, static_cast<size_t>(size)) ? size : 0;
}

bool SameColors(const rgb_color* a, const std::array<rgb_color, 256>& b) {
  for (int i = 0; i < kColors; ++i) {
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
  }
  return true;
}

struct ColorMap {
  explicit ColorMap(const rgb_color* colors) {
    GifColorType entries[kColors];
    for (int i = 0; i < kColors; ++i) entries[i] = {colors[i].red, colors[i].green, colors[i].blue};
    map = GifMakeMapObject(kColors, entries);
  }
  ~ColorMap() { GifFreeMapObject(map); }
  ColorMap(const ColorMap&) = delete;
  ColorMap& operator=(const ColorMap&) = delete;
  ColorMapObject* map;
};

}  // namespace

GifEncoder::~GifEncoder() {
  // Only an unfinished file is left open here, and it is being thrown away.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifEncoder::Failed(const char* step, int code) {
  broken_ = true;
  // A failed write is the sink's to explain; giflib only knows that it failed.
  if (!out_.Error().empty()) return Fail(out_.Error());
  return Fail(std::string("cannot ") + step + " of the GIF: " + GifErrorString(code));
}

bool GifEncoder::Begin(const IndexedFrame& first) {
  int code = 0;
  gif_ = EGifOpen(&out_, WriteBytes, &code);
  if (gif_ == nullptr) return Failed("start the encoding", code);
  EGifSetGifVersion(gif_, true);
  std::memcpy(global_.data(), first.colors, sizeof global_);
  ColorMap global(first.colors);
  if (global.map == nullptr) return Failed("make the colour table", E_GIF_ERR_NOT_ENOUGH_MEM);
  if (EGifPutScreenDesc(gif_, first.width, first.height, kColorResolution, kBackground,
                        global.map) == GIF_ERROR) {
    return Failed("write the header", gif_->Error);
  }
  // NETSCAPE2.0 with a loop count of 0: play forever.
  static const unsigned char kLoopForever[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return Failed("write the loop extension", gif_->Error);
  }
  return true;
}

bool GifEncoder::Add(const IndexedFrame& frame) {
  if (broken_) return false;
  if (gif_ == nullptr && !Begin(frame)) return false;

  GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_, NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
      GIF_ERROR) {
    return Failed("write a frame's delay", gif_->Error);
  }

  const bool local = !SameColors(frame.colors, global_);
  ColorMap colors(frame.colors);
  if (local && colors.map == nullptr)
    return Failed("make a colour table", E_GIF_ERR_NOT_ENOUGH_MEM);
  // giflib 5.2 drops the previous frame's own table without freeing it when
  // this frame has none; freed here, a long recording does not grow.
  if (!local && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (EGifPutImageDesc(gif_, 0, 0, frame.width, frame.height, false,
                       local ? colors.map : nullptr) == GIF_ERROR) {
    return Failed("write a frame's header", gif_->Error);
  }
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  line_.assign(frame.pixels, frame.pixels + pixels);
  if (EGifPutLine(gif_, line_.data(), static_cast<int>(pixels)) == GIF_ERROR) {
    return Failed("write a frame", gif_->Error);
  }
  return true;
}

bool GifEncoder::Finish() {
  if (broken_) return false;
  if (gif_ == nullptr) return Fail("no frame to put in the GIF");
  int code = 0;
  const int result = EGifCloseFile(gif_, &code);
  gif_ = nullptr;  // freed whatever the result
  if (result == GIF_ERROR) return Failed("finish the file", code);
  return true;
}

}  // namespace quorvane
