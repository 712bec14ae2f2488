/*
 * Parses REGEDIT4 text into a flat map from key path to values and gives read access to it through
 * key objects. ParseRegedit4 joins continued lines, then applies sections and values in file
 * order; OpenTreeKey looks a path up in the result and returns a TreeKey that shares ownership of
 * the tree. Names pass through ToUpper932 both when stored and when looked up, and the two sides
 * must keep folding alike. The registry file's path is only remembered here; the parser is given
 * text, not a path.
 */
#include "platform/host/registry_file.h"

#include <cstdlib>
#include <vector>

#include "platform/host/host_paths.h"

namespace platform::host {
namespace {

// The type numbers that Windows uses, so the N of hex(N): can be stored as it is read.
constexpr uint32_t kRegistryBinary = 3;
constexpr uint32_t kRegistryDword = 4;
constexpr uint32_t kRegistryExpandString = 2;

std::string& RegistryFileStorage() {
  static std::string path;
  return path;
}

// The lines of the text with CR LF or LF ends, a line that ends in a backslash continued by the
// next one (as long hexadecimal values are written).
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string pending;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The indent of a continuation goes, so "hex:01,\" followed by "  02" joins to "hex:01,02".
    if (!pending.empty()) line.erase(0, line.find_first_not_of(" \t"));
    pending += line;
    // Only hexadecimal data is continued, and it holds no double-byte characters.
    if (!pending.empty() && pending.back() == '\\' && pending.find("=hex") != std::string::npos) {
      pending.pop_back();
    } else {
      lines.push_back(pending);
      pending.clear();
    }
    start = end + 1;
  }
  // Reached with text left over when the last line itself ends in a continuation backslash.
  if (!pending.empty()) lines.push_back(pending);
  return lines;
}

// Reads a quoted text at text[*at] == '"' with the escapes \\ and \"; moves *at past the
// closing quote. False when the quote is not closed.
bool ReadQuoted(const std::string& text, size_t* at, std::string* out) {
  out->clear();
  for (size_t i = *at + 1; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte932(c) && i + 1 < text.size()) {
      *out += text.substr(i, 2);  // a trail byte 0x5C is no escape
      ++i;
    } else if (c == '\\' && i + 1 < text.size()) {
      *out += text[++i];
    } else if (c == '"') {
      *at = i + 1;
      return true;
    } else {
      *out += static_cast<char>(c);
    }
  }
  // Here *at has not moved and *out holds a partial text, so the caller must drop the result.
  return false;
}

// Reads comma-separated hexadecimal bytes with blanks allowed around each: "41, 0a" gives 0x41
// 0x0A. An empty list gives empty data and succeeds, and so does a comma at the very end, but a
// blank item between commas fails.
bool ReadHexBytes(const std::string& list, std::string* out) {
  out->clear();
  size_t i = 0;
  while (i < list.size()) {
    size_t comma = list.find(',', i);
    std::string item = list.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    size_t first = item.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
    char* end = nullptr;
    unsigned long byte = std::strtoul(item.c_str(), &end, 16);
    if (item.empty() || *end != '\0' || byte > 0xFF) return false;
    *out += static_cast<char>(byte);
    if (comma == std::string::npos) break;
    i = comma + 1;
  }
  return true;
}

// The data after '=': a quoted string, dword:, hex: or hex(N):. False for anything else.
bool ReadData(const std::string& data, RegistryValue* value) {
  size_t at = 0;
  if (!data.empty() && data[0] == '"') {
    value->type = kRegistryString;
    return ReadQuoted(data, &at, &value->data);
  }
  if (data.rfind("dword:", 0) == 0) {
    char* end = nullptr;
    unsigned long word = std::strtoul(data.c_str() + 6, &end, 16);
    if (*end != '\0') return false;
    value->type = kRegistryDword;
    value->data.clear();
    // The low byte goes first, whatever the host's byte order: dword:0000000a is stored as 0A 00
    // 00 00.
    for (int i = 0; i < 4; ++i) value->data += static_cast<char>((word >> (8 * i)) & 0xFF);
    return true;
  }
  if (data.rfind("hex:", 0) == 0) {
    value->type = kRegistryBinary;
    return ReadHexBytes(data.substr(4), &value->data);
  }
  if (data.rfind("hex(", 0) == 0) {
    size_t close = data.find("):");
    if (close == std::string::npos) return false;
    value->type =
        static_cast<uint32_t>(std::strtoul(data.substr(4, close - 4).c_str(), nullptr, 16));
    if (!ReadHexBytes(data.substr(close + 2), &value->data)) return false;
    // String types end at the first NUL, so hex(2):41,42,00 gives "AB" without its terminator, the
    // same form a quoted string has. Other types keep their zero bytes.
    if (value->type == kRegistryString || value->type == kRegistryExpandString) {
      value->data = value->data.substr(0, value->data.find('\0'));
    }
    return true;
  }
  return false;
}

// The key path below HKEY_CURRENT_USER, upper-cased; none for other root keys.
std::optional<std::string> UserKeyPath(const std::string& name) {
  std::string upper = ToUpper932(name);
  for (const char* root : {"HKEY_CURRENT_USER", "HKCU"}) {
    std::string prefix = root;
    // The root key itself is an empty path, which differs from none: its values are kept.
    if (upper == prefix) return std::string();
    if (upper.rfind(prefix + "\\", 0) == 0) return upper.substr(prefix.size() + 1);
  }
  return std::nullopt;
}

void DefineKey(RegistryTree& tree, const std::string& path) {
  // Making a key makes every key above it; the separators are found by characters.
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte932(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\') {
      tree.keys[path.substr(0, i)];
    }
  }
  // An existing entry is left as it is, so a section that appears twice adds to the same key.
  tree.keys[path];
}

void DeleteKey(RegistryTree& tree, const std::string& path) {
  for (auto it = tree.keys.begin(); it != tree.keys.end();) {
    // The added backslash keeps siblings apart: deleting "A" removes "A" and "A\B" but not "AB".
    bool below = it->first == path || it->first.rfind(path + "\\", 0) == 0;
    it = below ? tree.keys.erase(it) : std::next(it);
  }
}

class TreeKey : public RegistryKey {
 public:
  // The path must be upper-cased and present in the tree, because ReadValue looks it up with at(),
  // which throws for a missing key. OpenTreeKey checks this first.
  TreeKey(std::shared_ptr<const RegistryTree> tree, std::string path)
      : tree_(std::move(tree)), path_(std::move(path)) {}

  std::unique_ptr<RegistryKey> OpenSubKey(const std::string& path) override {
    // Below the root there is no parent path to join, and a leading backslash would match no
    // stored key.
    return OpenTreeKey(tree_, path_.empty() ? path : path_ + "\\" + path);
  }

  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    const auto& values = tree_->keys.at(path_).values;
    auto it = values.find(ToUpper932(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::shared_ptr<const RegistryTree> tree_;
  std::string path_;
};

}  // namespace

void SetRegistryFile(const std::string& windowsPath) { RegistryFileStorage() = windowsPath; }

const std::string& RegistryFile() { return RegistryFileStorage(); }

RegistryTree ParseRegedit4(const std::string& text) {
  RegistryTree tree;
  std::optional<std::string> current;  // the section's key; none in a section of another root
  for (const std::string& line : LogicalLines(text)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      bool deletion = line.size() > 1 && line[1] == '-';
      current = UserKeyPath(line.substr(deletion ? 2 : 1, close - (deletion ? 2 : 1)));
      if (current && deletion) {
        DeleteKey(tree, *current);
        // Value lines after a deleted section belong to no key and are skipped until the next
        // header.
        current.reset();
      } else if (current) {
        DefineKey(tree, *current);
      }
      continue;
    }
    // The REGEDIT4 title line is dropped here too, since no section is open yet.
    if (!current || (line[0] != '"' && line[0] != '@')) continue;
    std::string name;
    size_t at = 1;
    // ReadQuoted has to start on the opening quote, so at goes back to 0 for a quoted name. For
    // '@' it stays 1 and the name stays empty, which is how the default value is stored.
    if (line[0] == '"' && !(at = 0, ReadQuoted(line, &at, &name))) continue;
    if (at >= line.size() || line[at] != '=') continue;
    std::string data = line.substr(at + 1);
    auto& values = tree.keys[*current].values;
    if (data == "-") {
      values.erase(ToUpper932(name));
      continue;
    }
    RegistryValue value;
    // Data that cannot be read leaves an earlier value of the same name in place; readable data
    // replaces it.
    if (ReadData(data, &value)) values[ToUpper932(name)] = value;
  }
  return tree;
}

std::unique_ptr<RegistryKey> OpenTreeKey(std::shared_ptr<const RegistryTree> tree,
                                         const std::string& path) {
  std::string upper = ToUpper932(path);
  if (tree->keys.count(upper) == 0) return nullptr;
  return std::make_unique<TreeKey>(std::move(tree), upper);
}

}  // namespace platform::host
