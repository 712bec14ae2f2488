// How fast the source's pictures are read, measured before the plan on the first megabytes of a
// few pictures spread over the collection, as many read at once as the copies are made: the
// copies take as long as reading the pictures takes, and that is known only on the disk where
// they are, and only now (a disk whose pictures the system still holds in memory reads many
// times faster than the same disk cold).
#ifndef CONVERTER_READING_SPEED_H_
#define CONVERTER_READING_SPEED_H_

#include <optional>

#include "albumstore/album_table.h"

namespace QV {

// Bytes a second; none when no picture could be read.
std::optional<double> MeasureReadingSpeed(const AlbumTable& table);

}  // namespace QV

#endif  // CONVERTER_READING_SPEED_H_
