// How the extraction of one photo box into list lines scales: a photo box of 10,000 to
// 1,000,000 records in one folder, every record naming a picture that exists and every other one
// carrying a comment. Each pass gathers a list line per picture, with its comment, as Start does
// for every photo-box file.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>

#include <map>

#include "bench/bench_collection.h"
#include "bench/growth_sizes.h"
#include "extraction/extraction_context.h"
#include "photobox_db/record_access.h"
#include "tests/support/xpb_image.h"

namespace {

using testing_support::XpbContents;
using testing_support::XpbField;
using testing_support::XpbRecord;

std::string PictureName(int i) { return "IMG_" + std::to_string(i) + ".JPG"; }

// The photo-box file of a box of this many records, its pictures beside it.
const std::string& PhotoBox(int records) {
  static std::map<int, std::string> boxes;
  std::string& path = boxes[records];
  if (!path.empty()) return path;
  std::string folder = bench::ScratchPath() + "box" + std::to_string(records) + "\\";
  platform::env().MakeFolder(folder.substr(0, folder.size() - 1));
  XpbContents contents;
  contents.fieldDefinitions = {{photobox::kPictureFileNameField, "FileName"},
                               {photobox::kPictureCommentField, "Comment"}};
  contents.records.reserve(records);
  for (int i = 0; i < records; ++i) {
    XpbRecord record{XpbField{photobox::kPictureFileNameField, PictureName(i)}};
    if (i % 2 == 0) record.push_back(XpbField{photobox::kPictureCommentField, bench::CommentOf(i)});
    contents.records.push_back(record);
    bench::PutFile(folder + PictureName(i));
  }
  path = folder + "box.xpb";
  bench::PutFile(path, testing_support::XpbImage(contents));
  return path;
}

void BM_ExtractPhotoBox(benchmark::State& state) {
  const std::string& path = PhotoBox(static_cast<int>(state.range(0)));
  size_t lines = 0;
  for (auto _ : state) {
    extraction::ExtractionContext context;
    if (!context.ExtractPhotoBox(path)) {
      state.SkipWithError("the photo box cannot be opened");
      return;
    }
    lines = context.listLines.size();
  }
  if (lines != static_cast<size_t>(state.range(0))) state.SkipWithError("lines are missing");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ExtractPhotoBox)->Apply(bench::GrowthSizes<10000>);

}  // namespace

BENCHMARK_MAIN();
