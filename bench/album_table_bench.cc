// How the driver's reading of the list file scales: a list file of 10,000 to 1,000,000 lines
// in 1,000 to 100,000 folders (ten pictures to a folder, every other one carrying a comment),
// read whole and grouped into the album table with every comment; and 4,000 to 400,000 lines
// that all name one picture, each with a comment of its own, as photo boxes copied again and
// again would give.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>

#include <map>

#include "bench/bench_collection.h"
#include "bench/growth_sizes.h"
#include "converter/album_table_builder.h"
#include "include/carried_comment.h"
#include "runtime/file_utils.h"

namespace {

constexpr int kPicturesPerFolder = 10;

// The list file of this many lines.
const std::string& ListFile(int lines) {
  static std::map<int, std::string> files;
  std::string& path = files[lines];
  if (!path.empty()) return path;
  platform::Env& env = platform::env();
  std::string base = bench::ScratchPath() + "list" + std::to_string(lines) + "\\";
  env.MakeFolder(base.substr(0, base.size() - 1));
  std::string text;
  for (int line = 0; line < lines; ++line) {
    std::string folder = base + "d" + std::to_string(line / kPicturesPerFolder) + "\\";
    std::string name = "IMG_" + std::to_string(line) + ".JPG";
    bool commented = line % 2 == 0;
    text += (commented ? "2," : "0,") + folder + name;
    if (commented) text += "\t" + carried_comment::Escape(bench::CommentOf(line));
    text += "\r\n";
  }
  path = base + "list.tmp";
  bench::PutFile(path, text);
  return path;
}

void BM_ReadAndGroupListFile(benchmark::State& state) {
  const std::string& path = ListFile(static_cast<int>(state.range(0)));
  int32_t albums = 0;
  for (auto _ : state) {
    QV::FileBuffer text;
    if (!QV::ReadWholeFile(path.c_str(), text)) {
      state.SkipWithError("the list file cannot be read");
      return;
    }
    albums = QV::BuildAlbumTable(text.data()).Count();
  }
  if (albums != state.range(0) / kPicturesPerFolder) state.SkipWithError("wrong album count");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadAndGroupListFile)->Apply(bench::GrowthSizes<10000>);

void BM_GroupLinesOfOnePicture(benchmark::State& state) {
  std::string text;
  for (int64_t line = 0; line < state.range(0); ++line) {
    text += "2,C:\\Photos\\Box\\IMG_0001.JPG\t" +
            carried_comment::Escape(bench::CommentOf(static_cast<int>(line))) + "\r\n";
  }
  int32_t pictures = 0;
  for (auto _ : state) pictures = QV::BuildAlbumTable(text)[0].pictures.Count();
  if (pictures != 1) state.SkipWithError("one picture expected");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_GroupLinesOfOnePicture)->Apply(bench::GrowthSizes<4000>);

}  // namespace

BENCHMARK_MAIN();
