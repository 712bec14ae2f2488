// Saving: the image written to a new file, over the database's own file with a backup, or to a
// client's sink; and what a save leaves behind when it cannot finish.
#include <gtest/gtest.h>

#include "photobox_db/engine_heap.h"
#include "photobox_db/record_view.h"
#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using Fields = std::vector<std::pair<int32_t, std::string>>;

// Three record slots with the middle one absent, so every image built from this has to carry a gap
// as well as records. Field 5 is the highest defined id and matches highestFieldId.
XpbContents Sample() {
  XpbContents c;
  c.fieldDefinitions = {{1, "Name"}, {5, "Comment"}};
  c.properties = {{"owner", "me"}};
  c.records = {XpbRecord{XpbField{1, "a.jpg"}, XpbField{5, "sea"}}, std::nullopt,
               XpbRecord{XpbField{1, "b.jpg"}}};
  // The length is given because the text contains a NUL. Built from the literal alone, the string
  // would end after "nAll" and lose the last byte: 4 letters, the NUL and "Z" make 6.
  c.indexDefinitions = {std::string("nAll\0Z", 6)};
  c.highestFieldId = 5;
  return c;
}

// Collects a file image in memory.
class StringSink : public photobox::FileImageSink {
 public:
  void Write(const void* bytes, uint32_t length) override {
    // Each call appends, so an image may arrive in pieces. Nothing clears the buffer, so every
    // image needs a sink of its own.
    bytes_.append(static_cast<const char*>(bytes), length);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Changes that leave blocks in the heap: a new value, a removed field, a new record.
void Edit(photobox::RecordDatabase& db) {
  photobox::RecordHandle* record = db.GetRecord(0);
  // The length is passed separately and leaves out the terminating NUL: "new comment" is 11 bytes.
  record->SetField(5, "new comment", 11);
  record->Release();
  record = db.GetRecord(2);
  // In Sample() this is the record's only field. The record stays, with an empty field slot that a
  // later save turns into a block of field 0.
  record->RemoveField(1);
  record->Release();
  // The new record takes the lowest free slot. On a fresh Sample() that is slot 1, so the count
  // stays at 3; a second call finds no gap and appends slot 3.
  record = db.NewRecord();
  record->SetField(1, "c.jpg", 5);
  record->Release();
  db.SetProperty("size", "3", 1);
}

// What a file on disk holds, opened on its own. After a save the database must hold the same:
// an empty field slot, for one, is then a saved block of field 0, as a reopened file reads it.
DatabaseSnapshot SavedSnapshot(const std::string& path) {
  DatabasePtr saved(photobox::OpenRecordDatabase(path.c_str(), nullptr));
  EXPECT_TRUE(saved) << path;
  // A failed open has already been reported above. The empty snapshot lets the caller's comparison
  // fail normally instead of using a null database.
  return saved ? Snapshot(*saved) : DatabaseSnapshot();
}

TEST(Save, SaveAsWritesTheImageAndContinuesOnTheFile) {
  ScratchFolder dir;
  // Without the trailer the values are copied into memory at the open. The check for mapped()
  // after the save therefore shows a real change of state.
  DatabasePtr db = OpenBytes(dir, WithoutTrailer(XpbImage(Sample())));
  ASSERT_TRUE(db);
  Edit(*db);
  DatabaseSnapshot before = Snapshot(*db);
  StringSink image;
  EXPECT_EQ(db->WriteTo(image), 1);
  EXPECT_TRUE(Snapshot(*db).SameContents(before)) << "writing to a sink changes nothing";

  // A failed SaveAs comes first on purpose: the successful one below must not be disturbed by it.
  EXPECT_EQ(db->SaveAs((dir / "no\\such\\folder.xpb").c_str()), 0);
  std::string saved = dir / "saved.xpb";
  ASSERT_EQ(db->SaveAs(saved.c_str()), 1);
  EXPECT_EQ(ReadFileBytes(saved), image.bytes()) << "the file is the sink's image";
  EXPECT_EQ(db->path(), saved);
  EXPECT_TRUE(db->mapped());
  // The count is asked of the class, not of this database, so it is read while db is the only one
  // open.
  EXPECT_EQ(photobox::EngineHeap::LiveBlockCount(), 0u) << "the heap keeps no value";

  // Taken again after the save, because "before" no longer matches: record 2's empty slot now
  // reads as field 0 with no bytes.
  DatabaseSnapshot after = Snapshot(*db);
  EXPECT_EQ(*after.records[2], (Fields{{0, ""}})) << "an empty field slot is now a saved block";
  for (bool sequential : {false, true}) {
    DatabasePtr reopened = OpenBytes(
        dir, sequential ? WithoutTrailer(image.bytes()) : image.bytes(), nullptr, "copy.xpb");
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(Snapshot(*reopened).SameContents(after));
    // SameContents leaves highestFieldId out, since the two forms disagree on it for the same
    // image: 5 when read in order, 0 when read by the directory.
    EXPECT_EQ(reopened->highestFieldId(), sequential ? 5u : 0u);
  }
}

TEST(Save, SaveReplacesTheFileAndKeepsABackup) {
  ScratchFolder dir;
  std::string original = XpbImage(Sample());
  DatabasePtr db = OpenBytes(dir, original);
  ASSERT_TRUE(db);
  std::string path = dir / "box.xpb";

  Edit(*db);
  ASSERT_EQ(db->Save(), 1);
  EXPECT_EQ(ReadFileBytes(path + ".bak"), original);
  EXPECT_FALSE(Exists(path + ".$$$"));
  // Kept now because the second save must turn exactly these bytes into the backup.
  std::string first = ReadFileBytes(path);
  DatabaseSnapshot edited = Snapshot(*db);

  db->DeleteRecord(0);
  ASSERT_EQ(db->Save(), 1);
  EXPECT_EQ(ReadFileBytes(path + ".bak"), first) << "the second save replaces the backup";
  // Deleting record 0 empties its slot but does not move the others. Slots 1 and 2 are still in
  // use, so the count remains 3.
  EXPECT_EQ(db->RecordCount(), edited.records.size());
  EXPECT_FALSE(Snapshot(*db).records[0].has_value());
  EXPECT_EQ(photobox::EngineHeap::LiveBlockCount(), 0u);
  db.reset();
  DatabasePtr reopened(photobox::OpenRecordDatabase(path.c_str(), nullptr));
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(Snapshot(*reopened).records[0].has_value());
}

// Makes renaming fail, as a locked or missing file does, while it is switched on.
class FailingRename : public platform::EnvWrapper {
 public:
  // The base is initialized before scope_, so env() still returns the environment in use until
  // now, and target() forwards to that one rather than to this object.
  FailingRename() : EnvWrapper(platform::env()), scope_(*this) {}
  bool RenameFile(const std::string& from, const std::string& to) override {
    // While failing is set, the real rename is never reached, so the files on the disk stay as
    // they were.
    return !failing && target().RenameFile(from, to);
  }
  bool RenameReplacing(const std::string& from, const std::string& to) override {
    return !failing && target().RenameReplacing(from, to);
  }
  bool failing = true;

 private:
  platform::ScopedEnv scope_;
};

TEST(Save, ASaveThatCannotSetTheOldFileAsideChangesNothingAndCanBeRetried) {
  ScratchFolder dir;
  std::string original = XpbImage(Sample());
  DatabasePtr db = OpenBytes(dir, original);
  ASSERT_TRUE(db);
  std::string path = dir / "box.xpb";
  Edit(*db);
  DatabaseSnapshot edited = Snapshot(*db);
  // Created after the database is open and the edits are made, so only the saves below meet the
  // failing renames.
  FailingRename rename;
  EXPECT_EQ(db->Save(), 0);
  EXPECT_EQ(ReadFileBytes(path), original) << "the old file is untouched";
  // The temporary file may go here because the old file is still whole under its own name. Compare
  // the next test, where no old file exists and the temporary one has to stay.
  EXPECT_FALSE(Exists(path + ".$$$"));
  EXPECT_FALSE(Exists(path + ".bak"));
  EXPECT_TRUE(Snapshot(*db).SameContents(edited));

  rename.failing = false;
  ASSERT_EQ(db->Save(), 1) << "nothing is left held that would stop the next save";
  EXPECT_EQ(ReadFileBytes(path + ".bak"), original);
  EXPECT_TRUE(Snapshot(*db).SameContents(SavedSnapshot(path)));
}

TEST(Save, SaveWithoutAFileToSetAsideKeepsTheDatabaseInMemory) {
  ScratchFolder dir;
  DatabasePtr db = OpenBytes(dir, WithoutTrailer(XpbImage(Sample())));  // copied, not held
  ASSERT_TRUE(db);
  std::string path = dir / "box.xpb";
  ASSERT_TRUE(platform::env().RemoveFile(path));
  Edit(*db);
  DatabaseSnapshot edited = Snapshot(*db);
  // The expected bytes are collected before the save, from the same edited state that the save
  // writes.
  StringSink image;
  db->WriteTo(image);
  EXPECT_EQ(db->Save(), 0);
  EXPECT_EQ(ReadFileBytes(path + ".$$$"), image.bytes()) << "the only copy on the disk stays";
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(Snapshot(*db).SameContents(edited));
  EXPECT_EQ(db->SaveAs(path.c_str()), 1) << "and it can still be saved elsewhere";
}

// Fails the n-th rename, deletion or attribute change it is asked for (counting from 1; 0
// fails none), as a virus scanner or an indexer that holds a fresh file for a moment does.
class FailingFileStep : public platform::EnvWrapper {
 public:
  FailingFileStep() : EnvWrapper(platform::env()), scope_(*this) {}
  // Restarts the count, so that a step number refers to the calls made from here on.
  void FailAt(int step) {
    failAt_ = step;
    steps_ = 0;
  }
  bool RemoveFile(const std::string& path) override { return Step() && target().RemoveFile(path); }
  bool RenameFile(const std::string& from, const std::string& to) override {
    return Step() && target().RenameFile(from, to);
  }
  bool RenameReplacing(const std::string& from, const std::string& to) override {
    return Step() && target().RenameReplacing(from, to);
  }
  bool MakeOrdinary(const std::string& path) override {
    return Step() && target().MakeOrdinary(path);
  }

 private:
  // Counts the call first, then compares. After FailAt(2) the calls give true, false, true and so
  // on, so just one fails. With 0 none does, since the count is at least 1 by the time it is
  // compared.
  bool Step() { return ++steps_ != failAt_; }
  int failAt_ = 0;
  int steps_ = 0;
  platform::ScopedEnv scope_;
};

// Whether the database file, its backup or its temporary file holds one of the images whole.
bool HoldsACompleteCopy(const std::string& path, const std::vector<std::string>& images) {
  for (const std::string& candidate : {path, path + ".bak", path + ".$$$"}) {
    // A save moves files between these names, so some may be missing at any moment; one whole copy
    // under one name is enough.
    if (!Exists(candidate)) continue;
    std::string bytes = ReadFileBytes(candidate);
    for (const std::string& image : images) {
      if (bytes == image) return true;
    }
  }
  return false;
}

TEST(Save, EveryFailedStepLeavesACompleteCopyAndALaterSaveFinishes) {
  constexpr int kSteps = 6;  // more than a save takes, so that the last ones fail nothing
  WithoutFlushing fast;
  for (int first = 1; first <= kSteps; ++first) {
    // The second save fails nothing when second is 0, which covers a plain retry after each first
    // failure.
    for (int second = 0; second <= kSteps; ++second) {
      SCOPED_TRACE("failing step " + std::to_string(first) + ", then " + std::to_string(second));
      ScratchFolder dir;
      std::string path = dir / "box.xpb";
      std::string original = XpbImage(Sample());
      // Differs from both images that HoldsACompleteCopy accepts, so this old backup cannot pass
      // for a surviving copy of the current data.
      WriteFileBytes(path + ".bak", WithoutTrailer(original));  // an earlier save's backup
      DatabasePtr db = OpenBytes(dir, original);
      ASSERT_TRUE(db);
      Edit(*db);
      StringSink edited;
      db->WriteTo(edited);
      {
        FailingFileStep failing;
        failing.FailAt(first);
        // The result is not checked: whether this save succeeds depends on which step failed. What
        // must hold either way is that a complete copy exists.
        db->Save();
        EXPECT_TRUE(HoldsACompleteCopy(path, {original, edited.bytes()}));
        failing.FailAt(second);  // the user saves again
        db->Save();
        EXPECT_TRUE(HoldsACompleteCopy(path, {original, edited.bytes()}));
      }
      // The failing environment ended with the block above, so this save runs undisturbed and has
      // to clear up whatever the earlier two left.
      ASSERT_EQ(db->Save(), 1);
      EXPECT_EQ(ReadFileBytes(path), edited.bytes());
      // Only its existence is checked, since its contents vary. If both earlier saves went
      // through, the backup already holds the edited image instead of the original.
      EXPECT_TRUE(Exists(path + ".bak"));
      EXPECT_FALSE(Exists(path + ".$$$"));
    }
  }
}

TEST(Save, AReadOnlyPhotoBoxCanBeSavedAgainAndAgain) {
  ScratchFolder dir;
  std::string path = dir / "box.xpb";
  std::string original = XpbImage(Sample());
  WriteFileBytes(path, original);
  SetReadOnly(path, true);  // copied from a CD
  DatabasePtr db(photobox::OpenRecordDatabase(path.c_str(), nullptr));
  ASSERT_TRUE(db);
  // One save would not be enough: the first sets the read-only original aside as the backup, and
  // the second has to replace that backup.
  for (int save = 0; save < 3; ++save) {
    Edit(*db);
    // Edit changes only the database, so the file still holds the previous image here, which is
    // what the save must set aside. The images differ from round to round because each edit adds a
    // record.
    std::string before = ReadFileBytes(path);
    ASSERT_EQ(db->Save(), 1) << "save " << save;
    EXPECT_EQ(ReadFileBytes(path + ".bak"), before);
  }
  SetReadOnly(path + ".bak", false);  // so that the scratch folder can go
}

// Records the order in which files are flushed and renamed, and can make flushing fail.
class FlushAndRenameLog : public platform::EnvWrapper {
 public:
  FlushAndRenameLog() : EnvWrapper(platform::env()), scope_(*this) {}
  std::unique_ptr<platform::MappedFile> MapNewFile(const std::string& path,
                                                   uint64_t size) override {
    auto file = target().MapNewFile(path, size);
    // A failed mapping is passed on as null instead of being wrapped, so the caller still sees the
    // failure.
    return file ? std::make_unique<LoggedFile>(std::move(file), path, *this) : nullptr;
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    // Only the source name is logged, and before the attempt, so a rename that fails appears in
    // the list too.
    steps.push_back("rename " + from);
    return target().RenameFile(from, to);
  }
  bool RenameReplacing(const std::string& from, const std::string& to) override {
    steps.push_back("rename " + from);
    return target().RenameReplacing(from, to);
  }
  std::vector<std::string> steps;
  bool flushFails = false;

 private:
  class LoggedFile : public platform::MappedFile {
   public:
    LoggedFile(std::unique_ptr<platform::MappedFile> file, std::string path, FlushAndRenameLog& log)
        : file_(std::move(file)), path_(std::move(path)), log_(log) {}
    const unsigned char* data() const override { return file_->data(); }
    unsigned char* writableData() override { return file_->writableData(); }
    uint64_t size() const override { return file_->size(); }
    bool Flush() override {
      log_.steps.push_back("flush " + path_);
      // The attempt is logged even when it is made to fail; the real flush is then skipped.
      return !log_.flushFails && file_->Flush();
    }

   private:
    std::unique_ptr<platform::MappedFile> file_;
    std::string path_;
    // Flush writes to the log through this reference, so the log has to be alive whenever a file
    // is flushed.
    FlushAndRenameLog& log_;
  };

  platform::ScopedEnv scope_;
};

TEST(Save, TheNewImageReachesTheDiskBeforeAnyRename) {
  ScratchFolder dir;
  std::string path = dir / "box.xpb";
  std::string original = XpbImage(Sample());
  DatabasePtr db = OpenBytes(dir, original);
  ASSERT_TRUE(db);
  Edit(*db);
  FlushAndRenameLog log;
  ASSERT_EQ(db->Save(), 1);
  // The order is the point: flush the temporary file, move the old file away, then move the new
  // one into place. With a rename before the flush, a power cut could leave the file's name on an
  // image that never fully reached the disk.
  EXPECT_EQ(log.steps, (std::vector<std::string>{"flush " + path + ".$$$", "rename " + path,
                                                 "rename " + path + ".$$$"}));

  Edit(*db);
  std::string saved = ReadFileBytes(path);
  log.flushFails = true;
  EXPECT_EQ(db->Save(), 0) << "an image that may not be on the disk replaces nothing";
  EXPECT_EQ(ReadFileBytes(path), saved);
  EXPECT_FALSE(Exists(path + ".$$$"));
  EXPECT_EQ(db->SaveAs((dir / "other.xpb").c_str()), 0);
  EXPECT_FALSE(Exists(dir / "other.xpb"));
}

// Opens files as the real system does, except that mapping one read-only fails.
class NoReadOnlyMapping : public platform::EnvWrapper {
 public:
  NoReadOnlyMapping() : EnvWrapper(platform::env()), scope_(*this) {}
  std::unique_ptr<platform::MappedFile> MapFileReadOnly(const std::string&) override {
    return nullptr;
  }

 private:
  platform::ScopedEnv scope_;
};

TEST(Save, ASavedFileThatCannotBeReopenedLeavesTheValuesInMemory) {
  ScratchFolder dir;
  DatabasePtr db = OpenBytes(dir, XpbImage(Sample()));  // mapped: its values live in the file
  ASSERT_TRUE(db);
  Edit(*db);
  DatabaseSnapshot edited = Snapshot(*db);
  {
    // Switched on only after the open, which itself needs the mapping. The save then fails when it
    // turns to the file it has written.
    NoReadOnlyMapping failing;
    EXPECT_EQ(db->Save(), 0);
  }
  // The values can no longer be read from the old mapping, so they must have been copied into
  // memory. The next save moves them back to the file, and the heap is empty again at the end.
  EXPECT_FALSE(db->mapped());
  EXPECT_TRUE(Snapshot(*db).SameContents(edited));
  ASSERT_EQ(db->Save(), 1) << "the next save works and takes the file over";
  EXPECT_TRUE(db->mapped());
  EXPECT_TRUE(Snapshot(*db).SameContents(SavedSnapshot(dir / "box.xpb")));
  EXPECT_EQ(photobox::EngineHeap::LiveBlockCount(), 0u);
}

// A stored view whose operand fails to write itself makes every save fail.
class FailingOperand final : public photobox::ViewOperand {
 public:
  // Deletes itself, so instances must come from new, as they do in Clone and in the factory.
  void Release() override { delete this; }
  ViewOperand* Clone() override { return new FailingOperand; }
  // 0 reports failure, which the save turns into a SaveFailure exception, unlike file errors, for
  // which Save and SaveAs return 0.
  int Write(photobox::SaveSink&) override { return 0; }
  int DependsOn(int32_t) override { return 0; }
  int32_t Evaluate(photobox::RecordHandle*) override { return 1; }
  int32_t Compare(photobox::RecordHandle*, photobox::RecordHandle*) override { return 0; }
  int32_t CompareValues(const void*, uint32_t, const void*, uint32_t) override { return 0; }
};

class FailingFactory : public photobox::OperandFactory {
 public:
  photobox::ViewOperand* ReadOperand(photobox::OperandStream&) override {
    return new FailingOperand;
  }
};

TEST(Save, AFailedSaveDeletesItsFileAndChangesNothing) {
  ScratchFolder dir;
  XpbContents c = Sample();
  c.indexDefinitions = {"EZ"};  // a group key
  // Declared before db, so it is destroyed after it and stays valid for as long as the database
  // lives.
  FailingFactory factory;
  DatabasePtr db = OpenBytes(dir, XpbImage(c), &factory);
  ASSERT_TRUE(db);
  Edit(*db);
  DatabaseSnapshot edited = Snapshot(*db);
  // The edits already hold blocks, so the count is compared with this value, not with 0. A higher
  // count after the two failed saves would mean that they leaked; a lower one, that they released
  // values still in use.
  uint64_t liveBlocks = photobox::EngineHeap::LiveBlockCount();

  std::string saved = dir / "saved.xpb";
  EXPECT_THROW(db->SaveAs(saved.c_str()), photobox::SaveFailure);
  EXPECT_FALSE(Exists(saved));
  EXPECT_THROW(db->Save(), photobox::SaveFailure);
  EXPECT_FALSE(Exists(dir / "box.xpb.$$$"));
  EXPECT_EQ(db->path(), dir / "box.xpb");
  EXPECT_TRUE(Snapshot(*db).SameContents(edited));
  EXPECT_EQ(photobox::EngineHeap::LiveBlockCount(), liveBlocks);
}

}  // namespace
