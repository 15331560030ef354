#include "config/window.h"

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <InterfaceDefs.h>

#include "common/process/report.h"
#include "common/process/ending.h"
#include "common/settings/saver_settings.h"
#include "common/settings/settings_file.h"

namespace quorvane {

namespace {

constexpr uint32 kTestMessage = _four_char_code('T', 'E', 'S', 'T');
constexpr float kWidth = 440;
constexpr float kHeight = 354;
constexpr float kMargin = 10;
constexpr float kHeadingBottom = 30;
// The panel's own rows reach 240 down; the frame leaves room below them.
constexpr float kFrameBottom = kHeadingBottom + 265;
constexpr rgb_color kShadow = {128, 128, 128, 255};
constexpr rgb_color kLight = {255, 255, 255, 255};

// A sunken frame of two lines around the saver's view.
class PanelFrame : public BView {
 public:
  explicit PanelFrame(BRect frame) : BView(frame, "frame", B_FOLLOW_LEFT_TOP, B_WILL_DRAW) {}

  void Draw(BRect /*updateRect*/) override {
    const BRect bounds = Bounds();
    SetHighColor(kShadow);
    StrokeLine(BPoint(bounds.left, bounds.bottom), BPoint(bounds.left, bounds.top));
    StrokeLine(BPoint(bounds.left, bounds.top), BPoint(bounds.right, bounds.top));
    SetHighColor(kLight);
    StrokeLine(BPoint(bounds.right, bounds.top + 1), BPoint(bounds.right, bounds.bottom));
    StrokeLine(BPoint(bounds.right, bounds.bottom), BPoint(bounds.left + 1, bounds.bottom));
  }
};

}  // namespace

ConfigWindow::ConfigWindow(BScreenSaver* saver, std::string settingsPath,
                           std::atomic<bool>& gone, std::atomic<int>& status)
    : BWindow(BRect(0, 0, kWidth - 1, kHeight - 1), kConfigWindowTitle, B_TITLED_WINDOW, 0),
      saver_(saver),
      path_(std::move(settingsPath)),
      gone_(gone),
      status_(status) {
  BMessage state;
  saver_->SaveState(&state);
  const SaverSettings opened = SettingsFrom(state);
  const SaverSettings untouched = AsThePanelStoresThem(opened);
  contrast_ = {opened.palpower, untouched.palpower, std::nullopt};
  particles_ = {opened.particles, untouched.particles, std::nullopt};

  root_ = new BView(Bounds(), "background", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
  AddChild(root_);
  // The saver's name over its panel, as the platform's preferences show it.
  root_->AddChild(new BStringView(BRect(kMargin, 6, kWidth - 1 - kMargin, kHeadingBottom - 4),
                                  "heading", "Screen saver: Blur"));
  auto* frame =
      new PanelFrame(BRect(kMargin, kHeadingBottom, kWidth - 1 - kMargin, kFrameBottom));
  root_->AddChild(frame);
  const BRect inside = frame->Bounds();
  config_ = new BView(BRect(2, 2, inside.right - 2, inside.bottom - 2), "config",
                      B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
  frame->AddChild(config_);
  preview_ = new BStringView(BRect(kMargin, kFrameBottom + 13, 330, kFrameBottom + 33), "preview",
                             "");
  root_->AddChild(preview_);
  root_->AddChild(new BButton(BRect(kWidth - 1 - kMargin - 80, kFrameBottom + 10,
                                    kWidth - 1 - kMargin, kFrameBottom + 36),
                              "test", "Test", new BMessage(kTestMessage)));
  // The window closes as after Escape. One that has not closed when the
  // grace is over is stuck (in a save on a disk that does not answer, say):
  // the process then ends without another save, which would wait as long.
  escapeOnSignal_.emplace([this] { PostMessage(B_QUIT_REQUESTED); });
}

ConfigWindow::~ConfigWindow() {
  escapeOnSignal_.reset();
  // The saver's views run the add-on's code, so they must be gone before
  // anyone is told that the window is.
  RemoveChild(root_);
  delete root_;
  gone_.store(true);
  gone_.notify_all();
}

void ConfigWindow::SetPreviewTaken(bool taken) {
  preview_->SetText(taken ? "Press Test to see the saver." : "This saver has no preview.");
}

bool ConfigWindow::Save() {
  BMessage state;
  saver_->SaveState(&state);
  const SaverSettings now = SettingsFrom(state);
  const std::optional<float> palpower = contrast_.Change(now.palpower);
  const std::optional<int32_t> particles = particles_.Change(now.particles);
  if (!palpower && !particles) return true;

  const UnbrokenStep writing;
  // Read again now: what a config --set or another window wrote since the
  // window opened stays, and a damaged file is moved aside as at the start.
  BMessage stored;
  const LoadResult loaded = LoadSettingsFile(path_, &stored);
  std::string error;
  if (loaded.unreadable) {
    error = loaded.problem;
  } else {
    if (!loaded.problem.empty()) Say(loaded.problem);
    if (SaveSettingsFile(path_, WithSettingsChanged(stored, palpower, particles), &error)) {
      if (palpower) contrast_.written = palpower;
      if (particles) particles_.written = particles;
      return true;
    }
  }
  Say("cannot save the settings: " + error);
  status_.store(1);
  return false;
}

void ConfigWindow::MessageReceived(BMessage* message) {
  int8 byte = 0;
  if (message->what == B_KEY_DOWN && message->FindInt8("byte", &byte) == B_OK &&
      byte == B_ESCAPE) {
    PostMessage(B_QUIT_REQUESTED);
    return;
  }
  if (message->what == kTestMessage) {
    // The run reads the settings from the file, as any run does.
    std::string error;
    if (Save() && !testRun_.Start(&error)) Say(error);
    return;
  }
  BWindow::MessageReceived(message);
}

bool ConfigWindow::QuitRequested() {
  Save();
  saver_->StopConfig();
  be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}

}  // namespace quorvane
