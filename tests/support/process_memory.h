// A process's resident memory as the kernel counts it (/proc/<pid>/status),
// for the tests that watch a run's memory stay bounded.
#ifndef QUORVANE_TESTS_SUPPORT_PROCESS_MEMORY_H
#define QUORVANE_TESTS_SUPPORT_PROCESS_MEMORY_H

#include <fstream>
#include <string>

// In kB: now, and at its peak so far; 0 where it cannot be read.
struct ResidentMemory {
  long nowKb = 0;
  long peakKb = 0;
};

// Of the process `pid` names ("self" for the test's own).
inline ResidentMemory ResidentMemoryOf(const std::string& pid) {
  ResidentMemory memory;
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) memory.nowKb = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) memory.peakKb = std::stol(line.substr(6));
  }
  return memory;
}

#endif  // QUORVANE_TESTS_SUPPORT_PROCESS_MEMORY_H
