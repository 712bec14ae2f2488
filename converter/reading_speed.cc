#include "converter/reading_speed.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  std::vector<char> buffer(kPiece);
  uint64_t bytes = 0;
  Clock::duration reading{};
  Clock::time_point began = Clock::now();
  for (const PictureEntry* picture : Samples(table)) {
    if (Clock::now() - began > kEnough) break;
    auto file =
        platform::env().OpenFile(picture->sourcePath.TextOrEmpty(), platform::OpenMode::kRead);
    if (!file) continue;
    // The reads alone: opening a file is reckoned among the costs of every file.
    Clock::time_point start = Clock::now();
    size_t got = 0;
    for (int piece = 0;
         piece < kPiecesPerSample && file->Read(buffer.data(), kPiece, &got) && got > 0; ++piece) {
      bytes += got;
    }
    reading += Clock::now() - start;
  }
  double seconds = std::chrono::duration<double>(reading).count();
  if (bytes == 0 || seconds <= 0) return std::nullopt;
  return static_cast<double>(bytes) / seconds;
}

}  // namespace QV
