// The work area that Start leaves for the converter: beside every extracted photo-box file a
// work folder "_tmp" with one record text file per commented picture, and the lines of the list
// file, one per picture that exists.
//
// List line:        <flag>,<photo-box folder><record name> CR LF
//                   flag 1 when a record text file was written for the record, else 0
// Work folder:      <photo-box folder>_tmp
// Record text file: <work folder>\<record name>.txt, holding the comment's bytes exactly
//
// A picture whose comment cannot have a record text file of the run's own (the work folder was
// there before the run, or the text could not be written) gets the line
//                   2,<photo-box folder><record name> TAB <escaped comment> CR LF
//
// For C:\Box\a.xpb with a commented record "pic001.jpg": the line "1,C:\Box\pic001.jpg" and the
// file C:\Box\_tmp\pic001.jpg.txt. The converter reads the flag as one digit, cuts the line at
// its first comma, and looks for the text file at exactly this path.
#ifndef EXTRACTION_WORK_AREA_H_
#define EXTRACTION_WORK_AREA_H_

#include <string>

namespace extraction {

// The work folder of a photo-box file, without a trailing backslash.
std::string WorkFolderOf(const std::string& photoBoxPath);
std::string RecordTextPath(const std::string& photoBoxPath, const std::string& recordName);
std::string ListLine(bool hasText, const std::string& photoBoxFolder,
                     const std::string& recordName);

// The line of a picture whose comment has no record text file: the comment is carried in the
// line (include/carried_comment.h).
std::string CarriedCommentLine(const std::string& photoBoxFolder, const std::string& recordName,
                               const std::string& comment);

// Creates or truncates the file and writes the text; false when that fails. A file that could
// not be written completely is removed, so that nobody takes a cut comment for a whole one.
bool WriteRecordText(const std::string& path, const std::string& text);

}  // namespace extraction

#endif  // EXTRACTION_WORK_AREA_H_
