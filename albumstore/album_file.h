// The album file "__album.fal" that the destination application reads in every album folder.
// Apart from the title, every byte is fixed: the file describes an album with the destination's
// default layout and no pictures of its own (the pictures lie beside it). A file with a title
// of L bytes (with its terminating zero; 0 when absent) has 1006 + L bytes:
//
//   offset     size    contents
//   0          40      ten u32 0
//   40         48+L    title record: seven u32 0, string field with the title, four u32 0
//   88+L       20      five u32 0
//   108+L      894     album body (album_file.cc shows its layout)
//   1002+L     4       u32 0
#ifndef ALBUMSTORE_ALBUM_FILE_H_
#define ALBUMSTORE_ALBUM_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "albumstore/archive.h"
#include "runtime/qv_string.h"

namespace QV {

// The size of an album file whose title field counts no bytes (an absent title).
inline constexpr int32_t kAlbumFileFixedSize = 1006;
// Where the title's string field starts.
inline constexpr int32_t kAlbumTitleFieldOffset = 68;

// Writes the whole album file; the title (absent, empty or text) goes in unchanged, in code
// page 932. Always true; failures of the archive are its exceptions.
bool WriteAlbumFile(ARCBase& archive, const QV_String& title);

// Checks that the bytes are an album file as WriteAlbumFile writes it and gives its title
// (absent when the file has none). False, with the reason, for any other length or any fixed
// byte that differs.
bool ReadAlbumFile(std::string_view bytes, QV_String& title, std::string& reason);

}  // namespace QV

#endif  // ALBUMSTORE_ALBUM_FILE_H_
