// How the growth benchmarks are run: three sizes a factor of ten apart, timed in milliseconds by
// the wall clock, with the processor time of all the process's threads beside it.
#ifndef BENCH_GROWTH_SIZES_H_
#define BENCH_GROWTH_SIZES_H_

#include <benchmark/benchmark.h>

namespace bench {

// For BENCHMARK(...)->Apply(bench::GrowthSizes<1000>): kSmallest, ten and a hundred times it.
template <int kSmallest>
void GrowthSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(kSmallest)
      ->Arg(kSmallest * 10)
      ->Arg(kSmallest * 100)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
}

}  // namespace bench

#endif  // BENCH_GROWTH_SIZES_H_
