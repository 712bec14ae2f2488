// How opening and reading a photo box scales: the directory-driven open against the sequential
// one, and the pass the extraction makes over every record, for boxes of 10,000 to 1,000,000
// records of a file name and a 200-byte comment (250 MB at a million).
//
// The directory-driven open checks the length word of every value, so it touches every page of
// the file once. Its floor is therefore the first touch of those pages: BM_TouchEveryPage maps
// the same file afresh and reads one byte of each page, and nothing more.
//
// Run with scripts/bench (a release build without sanitizers).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "photobox_db/engine_heap.h"
#include "photobox_db/record_access.h"
#include "platform/host/host_paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/xpb_image.h"

namespace {

using testing_support::XpbContents;
using testing_support::XpbField;
using testing_support::XpbRecord;

// One photo box per size and form, written once and reused by every benchmark.
class Boxes {
 public:
  const std::string& Path(int records, bool sequential) {
    std::string& path = paths_[{records, sequential}];
    if (path.empty()) {
      path = folder_ / (std::to_string(records) + (sequential ? "-seq.xpb" : ".xpb"));
      std::string bytes = testing_support::XpbImage(Contents(records));
      if (sequential) bytes.replace(bytes.size() - 4, 4, "NONE");  // no trailer: no directory
      testing_support::WriteFileBytes(path, bytes);
    }
    return path;
  }

 private:
  static XpbContents Contents(int records) {
    XpbContents c;
    c.fieldDefinitions = {{1, "FileName"}, {5, "Comment"}};
    c.records.reserve(records);
    std::string comment(200, 'c');
    for (int i = 0; i < records; ++i) {
      c.records.push_back(
          XpbRecord{XpbField{1, "IMG_" + std::to_string(i) + ".JPG"}, XpbField{5, comment}});
    }
    return c;
  }

  testing_support::ScratchFolder folder_;
  std::map<std::pair<int, bool>, std::string> paths_;
};

Boxes& AllBoxes() {
  static Boxes boxes;
  return boxes;
}

void ReportPerRecord(benchmark::State& state, uint64_t allocations) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["engine_allocs_per_open"] =
      benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}

void Open(benchmark::State& state, bool sequential) {
  const std::string& path = AllBoxes().Path(static_cast<int>(state.range(0)), sequential);
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = photobox::EngineHeap::AllocationCount();
    photobox::RecordDatabase* db = photobox::OpenRecordDatabase(path.c_str(), nullptr);
    allocations += photobox::EngineHeap::AllocationCount() - before;
    if (db == nullptr) {
      state.SkipWithError("open failed");
      return;
    }
    state.PauseTiming();  // releasing is not opening
    db->Release();
    state.ResumeTiming();
  }
  ReportPerRecord(state, allocations);
}

void BM_OpenByDirectory(benchmark::State& state) { Open(state, false); }
void BM_OpenSequentially(benchmark::State& state) { Open(state, true); }

// A plain mapping of the whole file, made afresh for each pass, one byte read from each page.
void BM_TouchEveryPage(benchmark::State& state) {
  constexpr size_t kPageSize = 4096;
  const std::string& name = AllBoxes().Path(static_cast<int>(state.range(0)), false);
  int fd = ::open(platform::host::ToHostPath(name).c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    state.SkipWithError("cannot open the box");
    return;
  }
  size_t size = static_cast<size_t>(st.st_size);
  unsigned sum = 0;
  for (auto _ : state) {
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
      state.SkipWithError("cannot map the box");
      break;
    }
    const auto* bytes = static_cast<const unsigned char*>(address);
    for (size_t at = 0; at < size; at += kPageSize) sum += bytes[at];
    state.PauseTiming();  // unmapping is not touching
    ::munmap(address, size);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sum);
  ::close(fd);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExtractionPass(benchmark::State& state) {
  const std::string& path = AllBoxes().Path(static_cast<int>(state.range(0)), false);
  photobox::RecordDatabase* db = photobox::OpenRecordDatabase(path.c_str(), nullptr);
  size_t bytes = 0;
  for (auto _ : state) {
    for (int32_t i = 0, n = db->RecordCount(); i < n; ++i) {
      photobox::RecordHandle* record = db->GetRecord(i);
      if (record == nullptr) continue;
      uint32_t length;
      record->GetField(photobox::kPictureCommentField, &length);
      bytes += length;
      record->GetField(photobox::kPictureFileNameField, &length);
      bytes += length;
      record->Release();
    }
  }
  benchmark::DoNotOptimize(bytes);
  db->Release();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_OpenByDirectory)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSequentially)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchEveryPage)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractionPass)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
