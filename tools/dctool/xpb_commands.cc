// dctool's commands over photo-box database files:
//   xpb-dump [--json] FILE   prints the field definitions, properties, every record slot and
//                            the stored views of the file, as read by the engine
//   xpb-build MANIFEST OUT   writes a photo-box file from what xpb-dump --json printed
// The JSON form shows every stored byte as lower-case hexadecimal, so that it can be compared
// and turned back into a file; the plain form is for people.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "photobox_db/record_access.h"
#include "photobox_db/record_view.h"
#include "tools/dctool/commands.h"
#include "tools/dctool/console_output.h"

namespace dctool {
namespace {

using photobox::EntryBlock;
using photobox::RecordDatabase;

constexpr const char* kDumpUsage = "[--json] FILE";

std::string_view Bytes(const void* data, uint32_t length) {
  return std::string_view(static_cast<const char*>(data), length);
}

std::string_view ValueOf(const EntryBlock* block) { return Bytes(block->value(), block->length()); }

// A stored name up to its NUL, or all of it when a damaged file left the NUL out.
std::string_view NameIn(std::string_view area) { return area.substr(0, area.find('\0')); }

std::string_view PropertyName(const EntryBlock* block) {
  return NameIn(Bytes(block->value(), static_cast<uint32_t>(block->key())));
}

std::string_view PropertyValue(const EntryBlock* block) {
  return ValueOf(block).substr(static_cast<uint32_t>(block->key()));
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out + "\"";
}

// Code page 932 text as it is, other bytes as \xHH, in double quotes.
std::string Readable(std::string_view bytes) {
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    unsigned char trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    if (lead && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
      out += bytes.substr(i++, 2);
    } else if ((b >= 0x20 && b < 0x7F && b != '"' && b != '\\') || (b >= 0xA1 && b <= 0xDF)) {
      out += static_cast<char>(b);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      out += escaped;
    }
  }
  return out + "\"";
}

// The stored views' names (null for none), in one pass over the view list: asking for the
// n-th stored view for every n would scan the list from its start each time, and a file may
// define a great many. A view not made yet is empty and unnamed, and is not made for this.
std::vector<const char*> StoredViewNames(RecordDatabase& db) {
  std::vector<const char*> names;
  for (int32_t i = 0; i < db.viewCount(); ++i) {
    if (db.viewStored(i)) names.push_back(db.viewMade(i) ? db.viewAt(i)->Name() : nullptr);
  }
  return names;
}

std::string JsonDump(RecordDatabase& db) {
  std::string out =
      "{\"highestFieldId\": " + std::to_string(static_cast<int32_t>(db.highestFieldId())) +
      ", \"fieldDefinitions\": [";
  const auto& definitions = db.fieldDefinitions();
  for (int32_t i = 0; i < definitions.count(); ++i) {
    out += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(definitions[i]->key()) +
           ", \"name\": " + Hex(ValueOf(definitions[i])) + "}";
  }
  out += "], \"properties\": [";
  const auto& properties = db.properties();
  for (int32_t i = 0; i < properties.count(); ++i) {
    out += (i ? ", " : "") + std::string("{\"name\": ") + Hex(PropertyName(properties[i])) +
           ", \"value\": " + Hex(PropertyValue(properties[i])) + "}";
  }
  out += "], \"records\": [";
  for (int32_t r = 0; r < db.RecordCount(); ++r) {
    photobox::EntryList fields = db.recordSlot(r);
    out += r ? ", " : "";
    if (fields.count() == 0) {
      out += "null";
      continue;
    }
    out += "[";
    for (int32_t f = 0; f < fields.count(); ++f) {
      const EntryBlock* field = fields[f];
      out += f ? ", " : "";
      out += field == nullptr ? "null"
                              : "{\"id\": " + std::to_string(field->key()) +
                                    ", \"value\": " + Hex(ValueOf(field)) + "}";
    }
    out += "]";
  }
  out += "], \"storedViews\": [";
  std::vector<const char*> names = StoredViewNames(db);
  for (size_t n = 0; n < names.size(); ++n) {
    out += (n ? ", " : "") + std::string("{\"name\": ") +
           (names[n] != nullptr ? Hex(names[n]) : "null") + "}";
  }
  return out + "]}\n";
}

std::string PlainDump(RecordDatabase& db) {
  std::string out = "Highest field id: " + std::to_string(db.highestFieldId()) + "\n";
  const auto& definitions = db.fieldDefinitions();
  out += "Field definitions (" + std::to_string(definitions.count()) + "):\n";
  for (int32_t i = 0; i < definitions.count(); ++i) {
    out += "  " + std::to_string(definitions[i]->key()) + "  " +
           Readable(NameIn(ValueOf(definitions[i]))) + "\n";
  }
  const auto& properties = db.properties();
  out += "Properties (" + std::to_string(properties.count()) + "):\n";
  for (int32_t i = 0; i < properties.count(); ++i) {
    out += "  " + Readable(PropertyName(properties[i])) + " = " +
           Readable(PropertyValue(properties[i])) + "\n";
  }
  out += "Record slots (" + std::to_string(db.RecordCount()) + "):\n";
  for (int32_t r = 0; r < db.RecordCount(); ++r) {
    photobox::EntryList fields = db.recordSlot(r);
    out += "  #" + std::to_string(r);
    if (fields.count() == 0) out += "  (deleted)";
    for (int32_t f = 0; f < fields.count(); ++f) {
      const EntryBlock* field = fields[f];
      out += field == nullptr
                 ? "  (empty field)"
                 : "  " + std::to_string(field->key()) + "=" + Readable(ValueOf(field));
    }
    out += "\n";
  }
  std::string views;
  std::vector<const char*> names = StoredViewNames(db);
  for (const char* name : names) {
    views += "  " + (name != nullptr ? Readable(name) : "(no name)") + "\n";
  }
  return out + "Stored views (" + std::to_string(names.size()) + "):\n" + views;
}

int XpbDump(const Arguments& arguments) {
  bool json = !arguments.empty() && arguments[0] == "--json";
  if (arguments.size() != (json ? 2u : 1u)) {
    std::fprintf(stderr, "usage: dctool xpb-dump %s\n", kDumpUsage);
    return 2;
  }
  const std::string& path = arguments.back();
  RecordDatabase* db = photobox::OpenRecordDatabase(path.c_str(), nullptr);
  if (db == nullptr) {
    std::fprintf(stderr, "dctool: %s: cannot be opened as a photo-box database\n", path.c_str());
    return 1;
  }
  std::string text = json ? JsonDump(*db) : PlainDump(*db);
  db->Release();
  if (json) {
    PrintRaw(text);
  } else {
    PrintReadable(text.substr(0, text.size() - 1));
  }
  return 0;
}

}  // namespace

const std::vector<Command>& XpbCommands() {
  static const std::vector<Command> commands = {
      {"xpb-dump", kDumpUsage, XpbDump},
      {"xpb-build", "MANIFEST OUT", XpbBuild},
  };
  return commands;
}

}  // namespace dctool
