// How discovery scales: the search of a photo-box folder whose tree holds 1,000 to 100,000
// folders, a hundred to a group, each leaf folder with a photo-box file and a picture. Every
// photo-box file is found once.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>

#include <map>

#include "bench/bench_collection.h"
#include "bench/growth_sizes.h"
#include "extraction/extraction_context.h"

namespace {

constexpr int kFoldersPerGroup = 100;

struct Tree {
  std::string root;  // with a trailing backslash
  size_t photoBoxes = 0;
};

const Tree& TreeOf(int folders) {
  static std::map<int, Tree> trees;
  Tree& tree = trees[folders];
  if (!tree.root.empty()) return tree;
  platform::Env& env = platform::env();
  tree.root = bench::ScratchPath() + "tree" + std::to_string(folders) + "\\";
  env.MakeFolder(tree.root.substr(0, tree.root.size() - 1));
  for (int group = 0; group < folders / kFoldersPerGroup; ++group) {
    std::string groupFolder = tree.root + "g" + std::to_string(group);
    env.MakeFolder(groupFolder);
    for (int leaf = 1; leaf < kFoldersPerGroup; ++leaf) {  // the group folder is the hundredth
      std::string leafFolder = groupFolder + "\\f" + std::to_string(leaf);
      env.MakeFolder(leafFolder);
      bench::PutFile(leafFolder + "\\box.xpb");
      bench::PutFile(leafFolder + "\\IMG_0001.JPG");
      ++tree.photoBoxes;
    }
  }
  return tree;
}

void BM_SearchFolderTree(benchmark::State& state) {
  const Tree& tree = TreeOf(static_cast<int>(state.range(0)));
  size_t found = 0;
  for (auto _ : state) {
    extraction::ExtractionContext context;
    context.SearchFolder(tree.root);
    found = context.photoBoxFiles.size();
  }
  if (found != tree.photoBoxes) state.SkipWithError("photo-box files were missed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SearchFolderTree)->Apply(bench::GrowthSizes<1000>);

}  // namespace

BENCHMARK_MAIN();
