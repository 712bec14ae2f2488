#include "converter/reading_speed.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "albumstore/picture_copies.h"
#include "platform/env.h"

namespace QV {
namespace {

using Clock = std::chrono::steady_clock;

// A few pictures, a few megabytes of each: enough that a disk's latency and its speed both show,
// little enough that a slow disk spends a fraction of a second on them.
constexpr int32_t kSamples = 8;
constexpr size_t kPiece = size_t{1} << 20;  // as the copies read
constexpr int kPiecesPerSample = 2;
constexpr Clock::duration kEnough = std::chrono::milliseconds(500);

// The pictures at even intervals over the collection, in its order.
std::vector<const PictureEntry*> Samples(const AlbumTable& table) {
  std::vector<const PictureEntry*> all;
  for (const AlbumEntry& album : table) {
    for (const PictureEntry& picture : album.pictures) all.push_back(&picture);
  }
  std::vector<const PictureEntry*> samples;
  size_t step = all.size() / kSamples + 1;
  for (size_t i = step / 2; i < all.size(); i += step) samples.push_back(all[i]);
  return samples;
}

}  // namespace

std::optional<double> MeasureReadingSpeed(const AlbumTable& table) {
  // The files are opened first: opening a file is reckoned among the costs of every file.
  std::vector<std::unique_ptr<platform::File>> files;
  for (const PictureEntry* picture : Samples(table)) {
    auto file =
        platform::env().OpenFile(picture->sourcePath.TextOrEmpty(), platform::OpenMode::kRead);
    if (file) files.push_back(std::move(file));
  }
  // Then read as the copies read them, as many at once: a disk that serves several readers
  // faster than one shows it, and one that does not shows that. Each reader times its own reads,
  // so that starting the readers is not taken for reading; together they took as long as the
  // slowest.
  std::atomic<size_t> next{0};
  std::atomic<uint64_t> bytes{0};
  Clock::time_point began = Clock::now();
  auto read = [&](Clock::duration* reading) {
    std::vector<char> buffer(kPiece);
    for (size_t i; (i = next++) < files.size() && Clock::now() - began < kEnough;) {
      Clock::time_point start = Clock::now();
      size_t got = 0;
      for (int piece = 0;
           piece < kPiecesPerSample && files[i]->Read(buffer.data(), kPiece, &got) && got > 0;
           ++piece) {
        bytes += got;
      }
      *reading += Clock::now() - start;
    }
  };
  std::vector<Clock::duration> readings(PictureCopies::kThreads, Clock::duration{});
  std::vector<std::thread> readers;
  for (size_t i = 1; i < readings.size(); ++i) readers.emplace_back(read, &readings[i]);
  read(&readings[0]);
  for (std::thread& reader : readers) reader.join();
  double seconds =
      std::chrono::duration<double>(*std::max_element(readings.begin(), readings.end())).count();
  if (bytes == 0 || seconds <= 0) return std::nullopt;
  return static_cast<double>(bytes) / seconds;
}

}  // namespace QV
