// How the album conversion scales: an album table of 1,000 to 100,000 pictures, ten to an
// album, every other one with a comment, turned into album folders with their album files,
// picture copies and comment files, reporting every step to a progress window. The category
// folder is emptied between passes, outside the timing.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>

#include "albumstore/move_dir_thread.h"
#include "bench/bench_collection.h"
#include "bench/growth_sizes.h"
#include "runtime/dlg_progress.h"
#include "runtime/file_utils.h"
#include "tests/support/program_in_folder.h"

namespace {

constexpr int kPicturesPerAlbum = 10;

AlbumTable TableOf(int pictures, const std::string& source) {
  AlbumTable table(kAlbumTableCapacity, kAlbumTableGrowBy);
  for (int first = 0; first < pictures; first += kPicturesPerAlbum) {
    AlbumEntry album;
    album.title = QV::QV_String(("Album " + std::to_string(first)).c_str());
    album.sourceFolder = QV::QV_String(source.c_str());
    for (int i = first; i < first + kPicturesPerAlbum; ++i) {
      std::string name = "IMG_" + std::to_string(i) + ".JPG";
      PictureEntry picture;
      picture.sourcePath = QV::QV_String((source + name).c_str());
      picture.fileName = QV::QV_String(name.c_str());
      if (i % 2 == 0) picture.comment = QV::QV_String(bench::CommentOf(i).c_str());
      album.pictures.Add(picture);
    }
    table.Add(album);
  }
  return table;
}

void BM_ConvertAlbums(benchmark::State& state) {
  const int pictures = static_cast<int>(state.range(0));
  const std::string base = bench::ScratchPath() + "worker" + std::to_string(pictures) + "\\";
  platform::Env& env = platform::env();
  env.MakeFolder(base.substr(0, base.size() - 1));
  testing_support::ProgramInFolder program(base + "program\\");
  bench::PutFile(base + "program\\Env\\DataConv\\DataConv.ini",
                 "[SYSTEM]\r\nConfigFileNameInCategory=album.ini\r\n");
  const std::string source = base + "source\\";
  env.MakeFolder(source.substr(0, source.size() - 1));
  for (int i = 0; i < pictures; ++i) {
    bench::PutFile(source + "IMG_" + std::to_string(i) + ".JPG", "JFIF");
  }
  const AlbumTable table = TableOf(pictures, source);
  const std::string category = base + "a00003";

  int32_t result = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QV::RemoveTree(category.c_str());
    env.MakeFolder(category);
    state.ResumeTiming();
    MoveDirThread worker;
    worker.albums = table;
    worker.categoryPath = QV::QV_String(category.c_str());
    CDlgProgress dialog(QV::QV_String(""), QV::QV_String(""), 100, nullptr, &worker, true);
    worker.SetProgressDialog(&dialog);
    worker.Run();
    result = worker.result;
  }
  if (result != MoveDirThread::kDone) state.SkipWithError("the conversion failed");
  state.SetItemsProcessed(state.iterations() * pictures);
}

BENCHMARK(BM_ConvertAlbums)->Apply(bench::GrowthSizes<1000>);

}  // namespace

BENCHMARK_MAIN();
