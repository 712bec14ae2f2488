// The lines of the list file that Start leaves for the converter: one per picture that exists,
// each carrying the picture's comment when its record has one. Nothing is written beside the
// photo boxes: the list file, in the caller's place, is the whole of what the converter reads.
//
// Without a comment:  0,<photo-box folder><record name> CR LF
// With a comment:     2,<photo-box folder><record name> TAB <escaped comment> CR LF
//
// For C:\Box\a.xpb with a record "pic001.jpg" commented "Izu": "2,C:\Box\pic001.jpg<TAB>Izu".
// The converter reads the flag as one digit and cuts the line at its first comma; the comment's
// escape is include/carried_comment.h.
#ifndef EXTRACTION_LIST_LINES_H_
#define EXTRACTION_LIST_LINES_H_

#include <string>

namespace extraction {

std::string PlainLine(const std::string& photoBoxFolder, const std::string& recordName);
std::string CommentedLine(const std::string& photoBoxFolder, const std::string& recordName,
                          const std::string& comment);

}  // namespace extraction

#endif  // EXTRACTION_LIST_LINES_H_
