/*
 * Copies a record database into plain values and renders those values as text. Both readers take
 * records through one helper, which copies the field bytes into strings before it releases the
 * handle, so the results don't depend on the handle. One reader keeps record and entry order as
 * well as definitions and views; the other sorts fields and properties into maps. The listing of
 * the map form converts it to the ordered form first, so both print alike.
 */
#include "fuzz/xpb_contents.h"

#include <cstdio>

#include "photobox_db/record_handle.h"
#include "photobox_db/record_view.h"
#include "photobox_db/view_bucket.h"

namespace fuzzing {
namespace {

std::string Bytes(const void* bytes, uint32_t length) {
  return std::string(static_cast<const char*>(bytes), length);
}

// An empty slot gives no value, while a live record without fields gives an empty list, so the two
// compare as different.
std::optional<Fields> RecordFields(photobox::RecordDatabase& database, int32_t index) {
  photobox::RecordHandle* record = database.GetRecord(index);
  if (record == nullptr) return std::nullopt;
  Fields fields;
  int32_t id = 0;
  uint32_t length = 0;
  for (int32_t n = 0; const void* value = record->FieldAt(n, &id, &length); ++n) {
    // Only id 0 together with length 0 is skipped: field 5 of no bytes stays, and so does field 0
    // with bytes.
    if (id != 0 || length != 0) fields.emplace_back(id, Bytes(value, length));
  }
  record->Release();
  return fields;
}

std::vector<std::vector<int32_t>> Buckets(photobox::RecordView& view) {
  std::vector<std::vector<int32_t>> buckets;
  for (int32_t b = 0; b < view.BucketCount(); ++b) {
    photobox::ViewBucket* bucket = view.Bucket(b);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < bucket->Count(); ++i) indices.push_back(bucket->At(i));
    buckets.push_back(std::move(indices));
  }
  return buckets;
}

// Printable bytes as they are, others as \xNN.
std::string Quoted(const std::string& bytes) {
  std::string out = "\"";
  // The unsigned type matters: a signed 0x82 would widen to a negative int and print as FFFFFF82,
  // cut off by the five-byte buffer. As it is, 0x82 becomes \x82, four characters and the NUL.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}

}  // namespace

std::string Describe(const DatabaseContents& c) {
  std::string out;
  for (const auto& [id, name] : c.fieldDefinitions) {
    out += "definition " + std::to_string(id) + " " + Quoted(name) + "\n";
  }
  for (const auto& [name, value] : c.properties) {
    out += "property " + Quoted(name) + " = " + Quoted(value) + "\n";
  }
  for (size_t i = 0; i < c.records.size(); ++i) {
    out += "record " + std::to_string(i) + ":";
    if (!c.records[i]) out += " (empty slot)";
    for (const auto& [id, value] : c.records[i].value_or(Fields{})) {
      out += " " + std::to_string(id) + "=" + Quoted(value);
    }
    out += "\n";
  }
  for (const StoredViewContents& v : c.storedViews) {
    // A missing name prints as (no name), an empty one as a pair of quotes.
    out += "stored view " + (v.name ? Quoted(*v.name) : std::string("(no name)")) + ":";
    for (const auto& bucket : v.buckets) {
      out += " [";
      for (int32_t index : bucket) out += " " + std::to_string(index);
      out += " ]";
    }
    out += "\n";
  }
  return out;
}

DatabaseContents ReadContents(photobox::RecordDatabase& database) {
  DatabaseContents c;
  for (int32_t i = 0; i < database.fieldDefinitions().count(); ++i) {
    const photobox::EntryBlock* block = database.fieldDefinitions()[i];
    c.fieldDefinitions.emplace_back(block->key(), Bytes(block->value(), block->length()));
  }
  for (int32_t i = 0; const char* name = database.PropertyNameAt(i); ++i) {
    uint32_t length = 0;
    const void* value = database.GetProperty(name, &length);
    c.properties.emplace_back(name, Bytes(value, length));
  }
  for (int32_t i = 0; i < database.RecordCount(); ++i)
    c.records.push_back(RecordFields(database, i));
  for (int32_t n = 0; photobox::RecordView* view = database.StoredView(n); ++n) {
    StoredViewContents v;
    if (view->Name() != nullptr) v.name = view->Name();
    v.buckets = Buckets(*view);
    c.storedViews.push_back(std::move(v));
  }
  return c;
}

EditableContents ReadEditableContents(photobox::RecordDatabase& database) {
  EditableContents c;
  for (int32_t i = 0; i < database.RecordCount(); ++i) {
    std::optional<Fields> fields = RecordFields(database, i);
    if (!fields) {
      // The empty entry keeps later records at their own index.
      c.records.emplace_back();
      continue;
    }
    std::map<int32_t, std::string>& record = c.records.emplace_back().emplace();
    // If an id occurs twice, emplace keeps the first value, whereas the property assignment below
    // keeps the last.
    for (auto& [id, value] : *fields) record.emplace(id, std::move(value));
  }
  for (int32_t i = 0; const char* name = database.PropertyNameAt(i); ++i) {
    uint32_t length = 0;
    const void* value = database.GetProperty(name, &length);
    c.properties[name] = Bytes(value, length);
  }
  return c;
}

}  // namespace fuzzing

namespace fuzzing {

// Definitions and stored views stay empty here, so the listing has no lines for them.
std::string Describe(const EditableContents& c) {
  DatabaseContents plain;
  for (const auto& [name, value] : c.properties) plain.properties.emplace_back(name, value);
  for (const auto& record : c.records) {
    if (!record) {
      plain.records.emplace_back();
      continue;
    }
    plain.records.emplace_back(Fields(record->begin(), record->end()));
  }
  return Describe(plain);
}

}  // namespace fuzzing
