#include <standin/Threads.h>

#include <pthread.h>

namespace standin {

void NameCurrentThread(const std::string& name) {
  constexpr size_t kKernelNameBytes = 15;
  const std::string shortName = name.substr(0, kKernelNameBytes);
  pthread_setname_np(pthread_self(), shortName.c_str());
}

}  // namespace standin
