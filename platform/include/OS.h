// Kernel services: clock, sleep, threads and memory areas.
#ifndef QUORVANE_PLATFORM_INCLUDE_OS_H
#define QUORVANE_PLATFORM_INCLUDE_OS_H

#include <SupportDefs.h>

typedef int32 thread_id;
typedef int32 area_id;
typedef int32 image_id;
typedef int32 (*thread_func)(void* data);

enum {
  B_NORMAL_PRIORITY = 10,
};

// create_area's address specifications, locking and protection.
enum {
  B_ANY_ADDRESS = 0,
};
enum {
  B_NO_LOCK = 0,
};
enum {
  B_READ_AREA = 1,
  B_WRITE_AREA = 2,
};

extern "C" {

// Microseconds since an arbitrary fixed point (boot); never decreases.
_EXPORT bigtime_t system_time(void);
_EXPORT status_t snooze(bigtime_t amount);

// The thread is created suspended: it runs `func` only after resume_thread.
_EXPORT thread_id spawn_thread(thread_func func, const char* name, int32 priority,
                               void* data);
_EXPORT status_t resume_thread(thread_id thread);

_EXPORT area_id create_area(const char* name, void** startAddress, uint32 addressSpec,
                            size_t size, uint32 lock, uint32 protection);
_EXPORT status_t delete_area(area_id area);

}  // extern "C"

#endif  // QUORVANE_PLATFORM_INCLUDE_OS_H
