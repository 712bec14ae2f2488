// How grouping the list file's lines into albums scales: ten pictures per folder, every folder's
// pictures spread over the whole list (as when photo boxes share folders), from 1,000 to 100,000
// folders. The time per line should stay flat.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "converter/album_table_builder.h"

namespace {

constexpr int kPicturesPerFolder = 10;

std::vector<QV::QV_String> Lines(int folders) {
  std::vector<QV::QV_String> lines;
  lines.reserve(static_cast<size_t>(folders) * kPicturesPerFolder);
  for (int p = 0; p < kPicturesPerFolder; ++p) {
    for (int f = 0; f < folders; ++f) {
      char line[80];
      std::snprintf(line, sizeof line, "0,C:\\Photos\\Folder%06d\\P%02d.jpg", f, p);
      lines.emplace_back(line);
    }
  }
  return lines;
}

void BM_GroupIntoAlbums(benchmark::State& state) {
  const std::vector<QV::QV_String> lines = Lines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QV::AlbumTableBuilder builder;
    for (const QV::QV_String& line : lines) builder.AddLine(line);
    AlbumTable table = builder.Build();
    benchmark::DoNotOptimize(table.Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_GroupIntoAlbums)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
