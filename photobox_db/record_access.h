// The read-only face of the engine that the extraction uses: open a photo-box file by path,
// count its record slots, take a handle on each record and read its fields by id. Every failure
// is a null result.
#ifndef PHOTOBOX_DB_RECORD_ACCESS_H_
#define PHOTOBOX_DB_RECORD_ACCESS_H_

#include "photobox_db/record_database.h"
#include "photobox_db/record_handle.h"
#include "photobox_db/view_operand.h"

namespace photobox {

// The field ids whose meaning the extraction relies on.
inline constexpr int32_t kPictureFileNameField = 1;
inline constexpr int32_t kPictureCommentField = 5;

// Opens the photo-box file at path (code page 932). The operand factory reads the operands of
// stored views; without one, views that have operands are skipped. Null when the file cannot
// be opened or mapped, is not a photo-box file, or is damaged.
RecordDatabase* OpenRecordDatabase(const char* path, OperandFactory* operandFactory);

// A new empty database with no file, to be filled and written with SaveAs.
RecordDatabase* NewRecordDatabase();

}  // namespace photobox

#endif  // PHOTOBOX_DB_RECORD_ACCESS_H_
