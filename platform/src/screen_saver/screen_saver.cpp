/*
 * Default behaviour for a screen saver that overrides nothing: the checks before a run answer
 * B_OK, and the drawing, configuration and notification hooks do nothing.
 */
#include <Message.h>
#include <ScreenSaver.h>
#include <View.h>

BScreenSaver::BScreenSaver(BMessage* /*archive*/, image_id /*thisImage*/) {}

BScreenSaver::~BScreenSaver() = default;

status_t BScreenSaver::InitCheck() { return B_OK; }

status_t BScreenSaver::StartSaver(BView* /*view*/, bool /*preview*/) { return B_OK; }

void BScreenSaver::StopSaver() {}

void BScreenSaver::Draw(BView* /*view*/, int32 /*frame*/) {}

void BScreenSaver::DirectConnected(direct_buffer_info* /*info*/) {}

void BScreenSaver::DirectDraw(int32 /*frame*/) {}

void BScreenSaver::StartConfig(BView* /*configView*/) {}

void BScreenSaver::StopConfig() {}

void BScreenSaver::SupplyInfo(BMessage* /*info*/) const {}

void BScreenSaver::ModulesChanged(const BMessage* /*info*/) {}

// Unlike the other defaults this one fails, leaving the message as it was, so a saver with
// settings to keep must override it.
status_t BScreenSaver::SaveState(BMessage* /*into*/) const { return B_ERROR; }
