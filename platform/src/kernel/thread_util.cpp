#include "kernel/thread_util.h"

#include <unistd.h>

namespace standin {

thread_id CurrentThreadId() { return static_cast<thread_id>(gettid()); }

}  // namespace standin
