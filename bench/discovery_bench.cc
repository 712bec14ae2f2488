// How discovery scales: the search of a photo-box folder whose tree holds 1,000 to 100,000
// folders, a hundred to a group, each leaf folder with a photo-box file and a picture. Every
// photo-box file is found once. And the gathering of the folders that the editions' settings
// list: one edition's 1,024 "PBoxList.ini" sections, and all twelve editions' 12,288, each
// folder checked against those listed before it.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "bench/bench_collection.h"
#include "bench/growth_sizes.h"
#include "extraction/extraction_context.h"
#include "extraction/win32/resource.h"
#include "tests/extraction/test_installation.h"
#include "tests/extraction/test_registry.h"

namespace {

constexpr int kFoldersPerGroup = 100;
constexpr int kSectionsPerEdition = 1024;  // PBox0 to PBox1023, as many as discovery reads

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

// Editions installed, each with its own installation folder whose "PBoxList.ini" lists 1,024
// folders of its own. The folders do not exist: the search of each ends at once, and what is
// timed is reading the settings and listing the folders without duplicates.
class InstalledEditions {
 public:
  explicit InstalledEditions(int editions) {
    platform::Env& env = platform::env();
    std::vector<testing_support::RegistryKeyText> keys;
    for (unsigned id = IDS_FIRST_EDITION_KEY;
         id <= IDS_LAST_EDITION_KEY && static_cast<int>(keys.size()) < editions; ++id) {
      std::optional<std::string> edition = env.LoadStringResource(id);
      if (!edition) continue;
      std::string name = "edition" + std::to_string(keys.size());
      std::string install = bench::ScratchPath() + name + "\\";
      env.MakeFolder(bench::ScratchPath() + name);
      std::vector<std::optional<std::string>> listed;
      for (int section = 0; section < kSectionsPerEdition; ++section) {
        listed.push_back(bench::ScratchPath() + "boxes\\" + name + "\\f" + std::to_string(section));
      }
      bench::PutFile(install + "PBoxList.ini", testing_support::PhotoBoxListIni(listed));
      keys.push_back({"Software\\" + *edition + "\\path", {{"Install Path", install}}});
    }
    folders_ = static_cast<size_t>(keys.size()) * kSectionsPerEdition;
    registry_ = std::make_unique<testing_support::TestRegistry>(testing_support::Regedit4(keys));
  }
  size_t folders() const { return folders_; }

 private:
  size_t folders_ = 0;
  std::unique_ptr<testing_support::TestRegistry> registry_;
};

void BM_FindPhotoBoxesOfEditions(benchmark::State& state) {
  InstalledEditions editions(static_cast<int>(state.range(0)));
  size_t listed = 0;
  for (auto _ : state) {
    extraction::ExtractionContext context;
    context.FindPhotoBoxes();
    listed = context.photoBoxFolders.size();
  }
  if (listed != editions.folders()) state.SkipWithError("folders were missed");
  state.counters["folders"] = static_cast<double>(listed);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(listed));
}

BENCHMARK(BM_FindPhotoBoxesOfEditions)
    ->ArgName("editions")
    ->Arg(1)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
