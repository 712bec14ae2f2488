// dctool xpb-build MANIFEST OUT: writes a photo-box file through the engine from a JSON manifest
// in the form that xpb-dump --json prints: field definitions, properties and records, every
// stored byte as hexadecimal. A null record slot becomes a deleted record. Field slots that are
// null, and fields of an empty value, have no place in what the engine can write: a value of
// length 0 removes a field.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "photobox_db/record_access.h"
#include "runtime/file_utils.h"
#include "tools/dctool/commands.h"

namespace dctool {
namespace {

using nlohmann::json;
using photobox::RecordDatabase;

// Releases a database or a record handle at the end of a scope.
template <typename T>
struct Released {
  T* object;
  ~Released() {
    if (object != nullptr) object->Release();
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument(std::string("not a hexadecimal digit: '") + c + "'");
}

std::string FromHex(const json& value) {
  const std::string& hex = value.get_ref<const std::string&>();
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd number of hexadecimal digits");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
  }
  return bytes;
}

// A stored name up to its NUL: the engine keeps names as NUL-terminated text.
std::string NameFromHex(const json& value) {
  std::string bytes = FromHex(value);
  return bytes.substr(0, bytes.find('\0'));
}

int32_t Id(const json& value) { return value.get<int32_t>(); }

void AddRecord(RecordDatabase& db, const json& fields) {
  Released<photobox::RecordHandle> record{db.NewRecord()};
  for (const json& field : fields) {
    if (field.is_null()) continue;
    std::string value = FromHex(field.at("value"));
    record.object->SetField(Id(field.at("id")), value.data(), static_cast<uint32_t>(value.size()));
  }
}

void Fill(RecordDatabase& db, const json& manifest) {
  for (const json& definition : manifest.at("fieldDefinitions")) {
    db.DefineField(NameFromHex(definition.at("name")).c_str(), Id(definition.at("id")));
  }
  for (const json& property : manifest.at("properties")) {
    std::string value = FromHex(property.at("value"));
    db.SetProperty(NameFromHex(property.at("name")).c_str(), value.data(),
                   static_cast<uint32_t>(value.size()));
  }
  // Every slot is made first and the deleted ones emptied afterwards: a new record would
  // otherwise take the place of a deleted one.
  const json& records = manifest.at("records");
  for (const json& record : records) AddRecord(db, record.is_null() ? json::array() : record);
  for (size_t i = records.size(); i-- > 0;) {
    if (records[i].is_null()) db.DeleteRecord(static_cast<int32_t>(i));
  }
}

int Fail(const std::string& what, const std::string& reason) {
  std::fprintf(stderr, "dctool: %s: %s\n", what.c_str(), reason.c_str());
  return 1;
}

}  // namespace

int XpbBuild(const Arguments& arguments) {
  if (arguments.size() != 2) {
    std::fputs("usage: dctool xpb-build MANIFEST OUT\n", stderr);
    return 2;
  }
  const std::string& manifestPath = arguments[0];
  const std::string& out = arguments[1];
  QV::FileBuffer buffer;
  if (!QV::ReadWholeFile(manifestPath.c_str(), buffer)) {
    return Fail(manifestPath, "cannot read the file");
  }
  Released<RecordDatabase> db{photobox::NewRecordDatabase()};
  try {
    Fill(*db.object, json::parse(buffer.data(), buffer.data() + buffer.size() - 1));
  } catch (const std::exception& e) {
    return Fail(manifestPath, std::string("not a photo-box manifest: ") + e.what());
  }
  try {
    if (db.object->SaveAs(out.c_str()) == 0) return Fail(out, "cannot be written");
  } catch (const std::exception& e) {
    return Fail(out, e.what());
  }
  return 0;
}

}  // namespace dctool
