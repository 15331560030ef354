// `quorvane bench`: reads its command line, times the effect and prints the
// figures.
#ifndef QUORVANE_HOST_BENCH_BENCH_H
#define QUORVANE_HOST_BENCH_BENCH_H

#include <string>
#include <vector>

namespace quorvane {

// args are the words after "bench". Returns the exit status: 0 done (or
// --help), 1 the effect did not run through, 2 a wrong command line or no
// add-on.
int RunBenchCommand(const std::vector<std::string>& args);

}  // namespace quorvane

#endif  // QUORVANE_HOST_BENCH_BENCH_H
