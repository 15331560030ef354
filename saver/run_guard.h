// The effect's state, the display layer, the key table and the spark list
// exist once per process, so at most one run may go on at a time.
#ifndef QUORVANE_SAVER_RUN_GUARD_H
#define QUORVANE_SAVER_RUN_GUARD_H

// True when no run was going on; the caller then owns the next run and must
// hand it back with ReleaseRun once that run is over or failed to start.
bool ClaimRun();
void ReleaseRun();

#endif  // QUORVANE_SAVER_RUN_GUARD_H
