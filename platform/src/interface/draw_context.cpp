/*
 * Keeps a current drawing context per thread; scopes nest, and each puts the outer one back when
 * it ends.
 */
#include "interface/draw_context.h"

namespace standin {

namespace {

thread_local DrawContext* tCurrent = nullptr;

}  // namespace

DrawContext* CurrentDrawContext() { return tCurrent; }

ScopedDrawContext::ScopedDrawContext(const DrawContext& context)
    : fContext(context), fOuter(tCurrent) {
  tCurrent = &fContext;
}

ScopedDrawContext::~ScopedDrawContext() { tCurrent = fOuter; }

}  // namespace standin
