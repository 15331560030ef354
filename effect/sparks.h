// Bursts of white sparks that fly out from a random point and fall; the live
// ones are the records in the process-wide list particles.
#ifndef QUORVANE_EFFECT_SPARKS_H
#define QUORVANE_EFFECT_SPARKS_H

// Adds 150 sparks at one random point of the screen.
void sparks_Burst();

// Moves every live spark one frame, frees the ones that have left the screen
// and draws the others into pic.
void sparks_Update();

// Frees every spark still in particles. Meant for the unloading of the
// module, so that sparks alive at that moment are not leaked.
void sparks_DeleteAll();

#endif  // QUORVANE_EFFECT_SPARKS_H
