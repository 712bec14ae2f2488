// Hostile sizes: inputs built to make a step cost far more than their size suggests. Each
// check takes seconds to minutes and gigabytes at worst, so these run apart from the default
// tests, with scripts/test-slow.
#include <gtest/gtest.h>

#include <string>

#include "albumstore/buff_arc.h"
#include "albumstore/comment_file.h"

namespace {

// The file counts its bytes in 32 bits: a comment of 2^30 units would need 2^31 + 176 bytes.
TEST(CommentFile, ACommentTooLongForItsFileIsRefusedBeforeAnythingIsWritten) {
  std::string text(size_t{1} << 30, 'a');
  QV::BuffArc archive;
  EXPECT_THROW(QV::WriteCommentFile(archive, QV::QV_String(text.c_str())), QV::Err);
  EXPECT_EQ(archive.Bytes().size(), 0u);
}

}  // namespace
