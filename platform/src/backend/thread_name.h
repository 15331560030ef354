// Naming a thread for ps -L and debuggers: the kits' threads and the
// backends' own threads alike.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_THREAD_NAME_H
#define QUORVANE_PLATFORM_SRC_BACKEND_THREAD_NAME_H

#include <string>

namespace standin {

// Names the calling thread; the kernel keeps 15 bytes.
void NameCurrentThread(const std::string& name);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_THREAD_NAME_H
