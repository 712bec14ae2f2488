// A seeded random sequence of edits, undos, redos, saves and reopenings, checked after every
// step against a plain model of records and properties: whatever the order of operations, the
// engine must hold what the model holds.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/photobox_db/engine_fixture.h"

namespace {

using namespace testing_support;
using photobox::RecordDatabase;
using photobox::RecordHandle;

using Record = std::map<int32_t, std::string>;

struct State {
  std::vector<std::optional<Record>> records;
  std::map<std::string, std::string> properties;
  bool operator==(const State&) const = default;
};

void PrintTo(const State& s, std::ostream* out) {
  *out << s.records.size() << " slots:";
  for (const auto& record : s.records) *out << ' ' << (record ? record->size() : -1);
  *out << ", " << s.properties.size() << " properties";
}

// What the database holds, read through its public operations. Field order within a record is
// not compared: an undone removal puts the field back where there is room. A saved empty field
// slot reads as field 0 of no bytes, as the file stores it; it is still an empty slot here.
State Observe(RecordDatabase& db) {
  State state;
  for (int32_t i = 0; i < db.RecordCount(); ++i) {
    RecordHandle* handle = db.GetRecord(i);
    if (handle == nullptr) {
      state.records.emplace_back();
      continue;
    }
    Record record;
    int32_t id = 0;
    uint32_t length;
    for (int32_t n = 0; const void* value = handle->FieldAt(n, &id, &length); ++n) {
      if (id != 0 || length != 0) {
        record.emplace(id, std::string(static_cast<const char*>(value), length));
      }
    }
    handle->Release();
    state.records.push_back(record);
  }
  for (int32_t i = 0; const char* name = db.PropertyNameAt(i); ++i) {
    uint32_t length;
    auto* value = static_cast<const char*>(db.GetProperty(name, &length));
    state.properties[name] = std::string(value, length);
  }
  return state;
}

class EditSequence {
 public:
  explicit EditSequence(uint32_t seed) : random_(seed) {
    XpbContents c;
    c.fieldDefinitions = {{1, "Name"}, {2, "Date"}, {3, "Place"}, {5, "Comment"}};
    db_ = OpenBytes(dir_, XpbImage(c), nullptr, paths_[0]);
  }

  void Run(int steps) {
    ASSERT_TRUE(db_);
    for (step_ = 0; step_ < steps; ++step_) {
      Step();
      if (testing::Test::HasFatalFailure()) return;
      ASSERT_EQ(Observe(*db_), model_) << "after step " << step_ << " (" << last_ << ")";
      ASSERT_EQ(db_->ChangeLevel(), level_) << "after step " << step_ << " (" << last_ << ")";
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Text() { return std::string(1 + Pick(12), static_cast<char>('a' + Pick(26))); }
  int32_t FieldId() { return std::vector<int32_t>{1, 2, 3, 5}[Pick(4)]; }
  std::string PropertyName() { return std::vector<std::string>{"owner", "size", "title"}[Pick(3)]; }
  int32_t AnyIndex() { return Pick(static_cast<int>(model_.records.size()) + 2) - 1; }

  void Step() {
    switch (Pick(12)) {
      case 0:
      case 1:
        return Edit("new record", [this] { NewRecord(); });
      case 2:
      case 3:
      case 4:
        return Edit("set field", [this] { SetField(); });
      case 5:
        return Edit("remove field", [this] { RemoveField(); });
      case 6:
        return Edit("delete record", [this] { DeleteRecord(); });
      case 7:
        return Edit("property", [this] { ChangeProperty(); });
      case 8:
      case 9:
        return Undo();
      case 10:
        return Redo();
      default:
        return Pick(2) == 0 ? Save() : SaveAsAndReopen();
    }
  }

  // One change as one step: when the engine recorded anything, the model keeps the state
  // before it for undo, and what could be redone is gone.
  template <typename Change>
  void Edit(const char* name, Change change) {
    last_ = name;
    State before = model_;
    change();
    if (db_->CloseStep(step_) == 1) {
      undo_.push_back(before);
      redo_.clear();
      ++level_;
    }
  }

  void NewRecord() {
    size_t index = 0;
    while (index < model_.records.size() && model_.records[index]) ++index;
    if (index == model_.records.size()) model_.records.emplace_back();
    RecordHandle* handle = db_->NewRecord();
    ASSERT_EQ(handle->Index(), static_cast<int32_t>(index));
    model_.records[index] = Record{};
    for (int n = Pick(3); n > 0; --n) {
      int32_t id = FieldId();
      std::string value = Text();
      handle->SetField(id, value.data(), static_cast<uint32_t>(value.size()));
      (*model_.records[index])[id] = value;
    }
    handle->Release();
  }

  // A live record chosen at random, or none.
  std::optional<size_t> LiveIndex() {
    std::vector<size_t> live;
    for (size_t i = 0; i < model_.records.size(); ++i) {
      if (model_.records[i]) live.push_back(i);
    }
    if (live.empty()) return std::nullopt;
    return live[Pick(static_cast<int>(live.size()))];
  }

  void SetField() {
    std::optional<size_t> index = LiveIndex();
    if (!index) return;
    RecordHandle* handle = db_->GetRecord(static_cast<int32_t>(*index));
    int32_t id = FieldId();
    std::string value = Text();
    handle->SetField(id, value.data(), static_cast<uint32_t>(value.size()));
    handle->Release();
    (*model_.records[*index])[id] = value;
  }

  void RemoveField() {
    std::optional<size_t> index = LiveIndex();
    if (!index) return;
    RecordHandle* handle = db_->GetRecord(static_cast<int32_t>(*index));
    int32_t id = FieldId();
    handle->RemoveField(id);
    handle->Release();
    model_.records[*index]->erase(id);
  }

  void DeleteRecord() {
    int32_t index = AnyIndex();
    db_->DeleteRecord(index);
    if (index < 0 || index >= static_cast<int32_t>(model_.records.size())) return;
    model_.records[index].reset();
    while (!model_.records.empty() && !model_.records.back()) model_.records.pop_back();
  }

  void ChangeProperty() {
    std::string name = PropertyName();
    if (Pick(3) == 0) {
      db_->DeleteProperty(name.c_str());
      model_.properties.erase(name);
    } else {
      std::string value = Text();
      db_->SetProperty(name.c_str(), value.data(), static_cast<uint32_t>(value.size()));
      model_.properties[name] = value;
    }
  }

  void Undo() {
    last_ = "undo";
    ASSERT_EQ(db_->UndoStepMark(0) != -1, !undo_.empty());
    db_->Undo(nullptr);
    if (undo_.empty()) return;
    redo_.push_back(model_);
    model_ = undo_.back();
    undo_.pop_back();
    --level_;
  }

  void Redo() {
    last_ = "redo";
    ASSERT_EQ(db_->RedoStepMark(0) != -1, !redo_.empty());
    db_->Redo(nullptr);
    if (redo_.empty()) return;
    undo_.push_back(model_);
    model_ = redo_.back();
    redo_.pop_back();
    ++level_;
  }

  void Save() {
    last_ = "save";
    ASSERT_EQ(db_->Save(), 1);
  }

  // The database moves to the other of two files and is opened again from it: a fresh
  // database, whose journals start empty.
  void SaveAsAndReopen() {
    last_ = "save as and reopen";
    current_ = 1 - current_;
    std::string path = dir_ / paths_[current_];
    ASSERT_EQ(db_->SaveAs(path.c_str()), 1);
    db_.reset();  // it holds the file for writing until released
    db_.reset(photobox::OpenRecordDatabase(path.c_str(), nullptr));
    ASSERT_TRUE(db_);
    undo_.clear();
    redo_.clear();
    level_ = 0;
  }

  std::mt19937 random_;
  ScratchFolder dir_;
  const std::string paths_[2] = {"first.xpb", "second.xpb"};
  int current_ = 0;
  DatabasePtr db_;
  State model_;
  std::vector<State> undo_, redo_;
  int32_t level_ = 0;
  int step_ = 0;
  const char* last_ = "open";
};

TEST(EditModel, RandomEditsAgreeWithAPlainModel) {
  WithoutFlushing fast;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EditSequence(seed).Run(1500);
  }
}

}  // namespace
