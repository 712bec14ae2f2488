/*
 * Writes a photo-box fixture in one of two ways. Slots without an empty comment go through the
 * record engine, which defines the fields, creates the records, deletes those of empty slots and
 * saves; a single empty comment sends the whole box to a direct layout of the file's bytes. In
 * both, a slot's position is its record's position.
 */
#include "tests/extraction/photo_box_files.h"

#include <gtest/gtest.h>

#include "photobox_db/record_access.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/xpb_image.h"

namespace testing_support {
namespace {

bool HasEmptyComment(const PhotoBoxSlots& slots) {
  for (const auto& slot : slots) {
    if (slot && slot->comment && slot->comment->empty()) return true;
  }
  return false;
}

void WriteLaidOut(const std::string& path, const PhotoBoxSlots& slots) {
  XpbContents contents;
  contents.fieldDefinitions = {{1, "FileName"}, {5, "Comment"}};
  contents.highestFieldId = 5;
  for (const auto& slot : slots) {
    if (!slot) {
      contents.records.push_back(std::nullopt);
      continue;
    }
    XpbRecord record;
    if (slot->comment) record.push_back(XpbField{5, *slot->comment});
    if (slot->name) record.push_back(XpbField{1, *slot->name});
    contents.records.push_back(record);
  }
  WriteFileBytes(path, XpbImage(contents));
}

}  // namespace

void WritePhotoBox(const std::string& path, const PhotoBoxSlots& slots) {
  if (HasEmptyComment(slots)) return WriteLaidOut(path, slots);
  photobox::RecordDatabase* db = photobox::NewRecordDatabase();
  db->DefineField("FileName", 1);
  db->DefineField("Comment", 5);
  for (const auto& slot : slots) {
    // Empty slots get a record as well, so that index i in slots is also the index handed to
    // DeleteRecord below.
    photobox::RecordHandle* record = db->NewRecord();
    if (slot && slot->comment) {
      record->SetField(5, slot->comment->data(), static_cast<uint32_t>(slot->comment->size()));
    }
    if (slot && slot->name) {
      record->SetField(1, slot->name->data(), static_cast<uint32_t>(slot->name->size()));
    }
    record->Release();
  }
  // Deleted last, from the end: a new record would take the place of a deleted one.
  for (size_t i = slots.size(); i-- > 0;) {
    // The condition tests i before lowering it, so the unsigned index stops after 0 without
    // wrapping.
    if (!slots[i]) db->DeleteRecord(static_cast<int32_t>(i));
  }
  EXPECT_EQ(db->SaveAs(path.c_str()), 1) << path;
  db->Release();
}

void WritePicture(const std::string& path) { WriteFileBytes(path, "\xFF\xD8\xFF picture"); }

}  // namespace testing_support
