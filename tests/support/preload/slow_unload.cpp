// Preloaded into the program (LD_PRELOAD) by the tests that need a machine
// slow to wind down after the saver's run: unloading the saver's add-on,
// which the host does once the run has ended, takes the milliseconds that
// QUORVANE_TEST_SLOW_UNLOAD_MS gives. Every other dlclose is left alone.
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

bool IsTheAddon(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
    return false;
  }
  const char* name = std::strrchr(map->l_name, '/');
  return name != nullptr && std::strcmp(name, "/Blur.so") == 0;
}

}  // namespace

extern "C" int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  const char* slowness = std::getenv("QUORVANE_TEST_SLOW_UNLOAD_MS");
  if (slowness != nullptr && IsTheAddon(handle)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(slowness)));
  }
  return next(handle);
}
