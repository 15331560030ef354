// `quorvane record`: reads its command line and makes the recording: the saver
// run on the offscreen display on simulated time, every frame it shows handed
// to the encoder, the file put in place at the end.
#ifndef QUORVANE_HOST_RECORD_RECORD_H
#define QUORVANE_HOST_RECORD_RECORD_H

#include <memory>
#include <string>
#include <vector>

namespace quorvane {

class ByteSink;
class FrameEncoder;
struct RecordOptions;

// args are the words after "record". Returns the exit status: 0 done (or
// --help), 1 the recording failed, 2 a wrong command line or no add-on.
int RunRecordCommand(const std::vector<std::string>& args);

// The encoder of options.format, writing into out, which must outlive it.
// ffmpeg is the path of the program that makes the formats made with it.
std::unique_ptr<FrameEncoder> MakeEncoder(const RecordOptions& options, ByteSink& out,
                                          const std::string& ffmpeg = "");

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_RECORD_H
