// A photo box edited by a script read from the input: new and deleted records, fields set and
// removed, properties, undo, redo, saves and reopenings in either load form. After every step
// the database must hold what a plain model of records and properties holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "fuzz/xpb_contents.h"
#include "photobox_db/record_access.h"
#include "photobox_db/record_handle.h"
#include "tests/support/xpb_image.h"

namespace {

using fuzzing::Check;
using photobox::RecordDatabase;
using photobox::RecordHandle;
using State = fuzzing::EditableContents;
using Record = std::map<int32_t, std::string>;

struct Closer {
  void operator()(RecordDatabase* database) const { database->Release(); }
};
using DatabasePtr = std::unique_ptr<RecordDatabase, Closer>;

constexpr int kMaxSteps = 200;
// The fields the starting box defines. A field without a definition is not brought back when
// an undo restores its deleted record, which a model of whole states cannot follow; the journal
// tests cover it.
constexpr int32_t kFieldIds[] = {1, 2, 3, 5};
// Names of properties, one with a double-byte character whose trail byte is a backslash.
const char* const kPropertyNames[] = {"owner", "size", "title", "\x83\x5C"};

// The script: bytes read one at a time; zeros once it runs out.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return position_ >= size_; }
  uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  int Pick(int n) { return Byte() % n; }
  // 1 to 16 bytes of any value.
  std::string Text() {
    std::string text(1 + Pick(16), '\0');
    for (char& c : text) c = static_cast<char>(Byte());
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

std::string StartingImage() {
  testing_support::XpbContents c;
  c.fieldDefinitions = {{1, "Name"}, {2, "Date"}, {3, "Place"}, {5, "Comment"}};
  c.properties = {{"owner", "me"}};
  c.records = {testing_support::XpbRecord{testing_support::XpbField{1, "a.jpg"},
                                          testing_support::XpbField{5, "\x82\xa0"}},
               std::nullopt, testing_support::XpbRecord{testing_support::XpbField{1, "b.jpg"}}};
  c.highestFieldId = 5;
  return testing_support::XpbImage(c);
}

std::string WithoutTrailer(std::string bytes) {
  bytes.replace(bytes.size() - 4, 4, "NONE");
  return bytes;
}

class EditRun {
 public:
  EditRun(const uint8_t* data, size_t size) : script_(data, size) {}

  void Run() {
    std::string image = StartingImage();
    if (script_.Pick(2) == 1) image = WithoutTrailer(image);
    fuzzing::WriteBytes(paths_[0], image);
    db_.reset(photobox::OpenRecordDatabase(paths_[0].c_str(), nullptr));
    Check(db_ != nullptr, "the starting box does not open");
    model_ = fuzzing::ReadEditableContents(*db_);
    for (step_ = 0; step_ < kMaxSteps && !script_.AtEnd(); ++step_) {
      Step();
      State held = fuzzing::ReadEditableContents(*db_);
      if (held != model_) {
        std::fprintf(stderr, "steps:%s\ndatabase:\n%s\nmodel:\n%s", history_.c_str(),
                     fuzzing::Describe(held).c_str(), fuzzing::Describe(model_).c_str());
        fuzzing::Fail("the database and the model differ");
      }
      Check(db_->ChangeLevel() == level_, "the change level is wrong");
    }
  }

 private:
  void Step() {
    static const char* const kNames[] = {"new",  "set",  "remove", "delete", "property",
                                         "undo", "redo", "save",   "reopen", "reopen-sequential"};
    int operation = script_.Pick(10);
    history_ += std::string(" ") + kNames[operation];
    switch (operation) {
      case 0:
        return Edit([this] { NewRecord(); });
      case 1:
        return Edit([this] { SetField(); });
      case 2:
        return Edit([this] { RemoveField(); });
      case 3:
        return Edit([this] { DeleteRecord(); });
      case 4:
        return Edit([this] { ChangeProperty(); });
      case 5:
        return Undo();
      case 6:
        return Redo();
      case 7:
        return Check(db_->Save() == 1, "a save failed");
      case 8:
        return SaveAsAndReopen(false);
      default:
        return SaveAsAndReopen(true);
    }
  }

  // One change as one step: when the engine recorded anything, the model keeps the state
  // before it for undo, and what could be redone is gone.
  template <typename Change>
  void Edit(Change change) {
    State before = model_;
    change();
    if (db_->CloseStep(step_) == 1) {
      undo_.push_back(before);
      redo_.clear();
      ++level_;
    }
  }

  // The record and field of the last operation, for the report of a difference.
  void Note(int64_t index, int32_t fieldId) {
    history_ += "(" + std::to_string(index) + "," + std::to_string(fieldId) + ")";
  }

  int32_t FieldId() { return kFieldIds[script_.Pick(std::size(kFieldIds))]; }

  void NewRecord() {
    size_t index = 0;
    while (index < model_.records.size() && model_.records[index]) ++index;
    if (index == model_.records.size()) model_.records.emplace_back();
    RecordHandle* handle = db_->NewRecord();
    Check(handle->Index() == static_cast<int32_t>(index),
          "a new record is not in the first free slot");
    model_.records[index] = Record{};
    for (int n = script_.Pick(3); n > 0; --n) {
      int32_t id = FieldId();
      std::string value = script_.Text();
      handle->SetField(id, value.data(), static_cast<uint32_t>(value.size()));
      (*model_.records[index])[id] = value;
    }
    handle->Release();
  }

  // A live record chosen by the script, or none.
  std::optional<size_t> LiveIndex() {
    std::vector<size_t> live;
    for (size_t i = 0; i < model_.records.size(); ++i) {
      if (model_.records[i]) live.push_back(i);
    }
    if (live.empty()) return std::nullopt;
    return live[script_.Pick(static_cast<int>(live.size()))];
  }

  void SetField() {
    std::optional<size_t> index = LiveIndex();
    if (!index) return;
    RecordHandle* handle = db_->GetRecord(static_cast<int32_t>(*index));
    int32_t id = FieldId();
    std::string value = script_.Text();
    handle->SetField(id, value.data(), static_cast<uint32_t>(value.size()));
    handle->Release();
    (*model_.records[*index])[id] = value;
    Note(*index, id);
  }

  void RemoveField() {
    std::optional<size_t> index = LiveIndex();
    if (!index) return;
    RecordHandle* handle = db_->GetRecord(static_cast<int32_t>(*index));
    int32_t id = FieldId();
    handle->RemoveField(id);
    handle->Release();
    model_.records[*index]->erase(id);
    Note(*index, id);
  }

  void DeleteRecord() {
    int32_t index = script_.Pick(static_cast<int>(model_.records.size()) + 2) - 1;
    db_->DeleteRecord(index);
    Note(index, 0);
    if (index < 0 || index >= static_cast<int32_t>(model_.records.size())) return;
    model_.records[index].reset();
    while (!model_.records.empty() && !model_.records.back()) model_.records.pop_back();
  }

  void ChangeProperty() {
    const char* name = kPropertyNames[script_.Pick(std::size(kPropertyNames))];
    if (script_.Pick(3) == 0) {
      db_->DeleteProperty(name);
      model_.properties.erase(name);
    } else {
      std::string value = script_.Text();
      db_->SetProperty(name, value.data(), static_cast<uint32_t>(value.size()));
      model_.properties[name] = value;
    }
  }

  void Undo() {
    Check((db_->UndoStepMark(0) != -1) == !undo_.empty(), "undo steps differ from the model's");
    db_->Undo(nullptr);
    if (undo_.empty()) return;
    redo_.push_back(model_);
    model_ = undo_.back();
    undo_.pop_back();
    --level_;
  }

  void Redo() {
    Check((db_->RedoStepMark(0) != -1) == !redo_.empty(), "redo steps differ from the model's");
    db_->Redo(nullptr);
    if (redo_.empty()) return;
    undo_.push_back(model_);
    model_ = redo_.back();
    redo_.pop_back();
    ++level_;
  }

  // The database moves to the other of two files and is opened again from it, directly or
  // with the trailer taken away so that the sequential form reads it: a fresh database, whose
  // journals start empty.
  void SaveAsAndReopen(bool sequential) {
    current_ = 1 - current_;
    const std::string& path = paths_[current_];
    Check(db_->SaveAs(path.c_str()) == 1, "a save to a new file failed");
    db_.reset();  // it holds the file until released
    if (sequential) fuzzing::WriteBytes(path, WithoutTrailer(fuzzing::ReadBytes(path)));
    db_.reset(photobox::OpenRecordDatabase(path.c_str(), nullptr));
    Check(db_ != nullptr, "a saved file does not open");
    undo_.clear();
    redo_.clear();
    level_ = 0;
  }

  Script script_;
  const std::string paths_[2] = {fuzzing::FuzzPath("first.xpb"), fuzzing::FuzzPath("second.xpb")};
  int current_ = 0;
  DatabasePtr db_;
  State model_;
  std::vector<State> undo_, redo_;
  int32_t level_ = 0;
  int step_ = 0;
  std::string history_;  // the operations so far, for the report of a difference
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EditRun(data, size).Run();
  return 0;
}
