// The blur that runs over the whole frame once a frame and gives the effect
// its trails: the only thing that ever darkens a pixel.
#ifndef QUORVANE_EFFECT_BLUR_H
#define QUORVANE_EFFECT_BLUR_H

#include <SupportDefs.h>

// Replaces each pixel of rows 1 to 477 of a 640 x 480 frame (stride 640) by
// the average of its four neighbours, in one forward sweep in place: the left
// and upper neighbours already hold their new values. Rows 0, 478 and 479 are
// never written, and row 479 is never read.
//
// The fastest form this processor can run; byte for byte the same as
// blur_pass_reference, with a scratch of about a row on the stack.
void blur_pass(uint8* frame);

// The same pass as the plain pixel-by-pixel loop: the definition that every
// faster form has to match bit for bit, and the baseline they are timed against.
void blur_pass_reference(uint8* frame);

#endif  // QUORVANE_EFFECT_BLUR_H
