// The album-file and comment-file readers over any bytes, and a write-read round trip of any
// title and comment. The first byte chooses, modulo 5: 0 reads the rest as an album file, 1 as
// a comment file, 2 writes the rest as a title and reads it back, 3 the same for a comment, 4
// does it for an absent title.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "albumstore/album_file.h"
#include "albumstore/buff_arc.h"
#include "albumstore/comment_file.h"
#include "fuzz/fuzz_folder.h"
#include "platform/env.h"

namespace {

using fuzzing::Check;

// A file that reads must be one the writer makes of what was read.
void ReadAlbum(std::string_view bytes) {
  QV::QV_String title;
  std::string reason;
  if (!QV::ReadAlbumFile(bytes, title, reason)) {
    Check(!reason.empty(), "an album file is refused without a reason");
    return;
  }
  QV::BuffArc written;
  QV::WriteAlbumFile(written, title);
  Check(written.Bytes() == bytes, "an album file that reads is not what its title writes");
}

void ReadComment(std::string_view bytes) {
  QV::QV_String comment;
  std::string reason;
  if (!QV::ReadCommentFile(bytes, comment, reason)) {
    Check(!reason.empty(), "a comment file is refused without a reason");
    return;
  }
  QV::BuffArc written;
  QV::WriteCommentFile(written, comment);
  Check(written.Bytes() == bytes, "a comment file that reads is not what its comment writes");
}

// A title goes in and comes out byte for byte; an absent one stays absent.
void TitleRoundTrip(std::string_view text, bool absent) {
  QV::QV_String title =
      absent ? QV::QV_String() : QV::QV_String(text.data(), static_cast<int32_t>(text.size()));
  QV::BuffArc written;
  QV::WriteAlbumFile(written, title);
  QV::QV_String read;
  std::string reason;
  Check(QV::ReadAlbumFile(written.Bytes(), read, reason), "a written album file does not read");
  Check(read == title, "an album file gives back another title");
}

// A comment is kept up to its first zero byte; a lead byte that ends it there has no character.
void CommentRoundTrip(std::string_view text) {
  std::string expected;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if (platform::env().IsLeadByte(static_cast<unsigned char>(text[i]))) {
      if (i + 1 == text.size() || text[i + 1] == '\0') break;
      expected += text[i++];
    }
    expected += text[i];
  }
  std::string terminated(text);  // the writer takes the comment up to its terminating zero
  QV::QV_String comment(terminated.c_str());
  QV::BuffArc written;
  QV::WriteCommentFile(written, comment);
  QV::QV_String read;
  std::string reason;
  Check(QV::ReadCommentFile(written.Bytes(), read, reason), "a written comment file does not read");
  Check(std::string_view(read.TextOrEmpty()) == expected, "a comment file gives back another text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      ReadAlbum(rest);
      break;
    case 1:
      ReadComment(rest);
      break;
    case 2:
      TitleRoundTrip(rest, false);
      break;
    case 3:
      CommentRoundTrip(rest);
      break;
    default:
      TitleRoundTrip(rest, true);
      break;
  }
  return 0;
}
