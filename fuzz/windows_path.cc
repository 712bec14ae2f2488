#include "fuzz/windows_path.h"

#include <cctype>

#include "platform/env.h"
#include "platform/path_escape.h"

namespace fuzzing {
namespace {

constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};

// A component while it is read: its bytes, and where its first colon is.
struct Component {
  std::string text;
  size_t colon = std::string::npos;
};

// What an escape that the rule lets stand turns into: an ASCII character becomes itself (so a
// separator separates), a superscript digit the digit it stands for on a device name, anything
// else stays as the escape's text, which no other character of a path matches.
std::string ReadEscape(char32_t codePoint, std::string_view text) {
  if (codePoint < 0x80) return std::string(1, static_cast<char>(codePoint));
  if (codePoint == 0xB9) return "1";
  if (codePoint == 0xB2) return "2";
  if (codePoint == 0xB3) return "3";
  return std::string(text);
}

std::vector<Component> SplitComponents(std::string_view path) {
  platform::Env& env = platform::env();
  std::vector<Component> components(1);
  auto add = [&](char c) {
    if (c == '\\' || c == '/') {
      components.emplace_back();
      return;
    }
    Component& last = components.back();
    if (c == ':' && last.colon == std::string::npos) last.colon = last.text.size();
    last.text += c;
  };
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (env.IsLeadByte(c) && i + 1 < path.size()) {
      components.back().text += path.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '<') {
      auto escape = platform::ParsePathEscape(path.substr(i));
      if (escape && platform::MayStandForPathCharacter(escape->codePoint)) {
        for (char read : ReadEscape(escape->codePoint, path.substr(i, escape->length))) add(read);
        i += escape->length - 1;
        continue;
      }
    }
    add(static_cast<char>(c));
  }
  return components;
}

bool IsDots(std::string_view text, size_t* dots) {
  *dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++*dots;
    } else if (c != ' ') {
      return false;
    }
  }
  return true;
}

void TrimDotsAndSpaces(std::string& text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
}

bool IsDevice(std::string_view component) {
  std::string base(component.substr(0, component.find_first_of(".:")));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = platform::env().ToUpper(base);
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  for (std::string_view device : kNumberedDevices) {
    if (base.size() == device.size() + 1 && base.starts_with(device) &&
        std::isdigit(static_cast<unsigned char>(base.back()))) {
      return true;
    }
  }
  return false;
}

bool SameName(const std::string& a, const std::string& b) {
  return platform::CompareNoCase(a, b) == 0;
}

}  // namespace

std::optional<WindowsPlace> ResolveWindowsPath(std::string_view path) {
  std::vector<Component> components = SplitComponents(path);
  const std::string& drive = components[0].text;
  if (components.size() < 2 || drive.size() != 2 || drive[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(drive[0]))) {
    return std::nullopt;
  }
  // ".." is resolved in the text before any name is looked at, also past a colon.
  std::vector<Component> resolved = {components[0]};
  for (size_t i = 1; i < components.size(); ++i) {
    size_t dots = 0;
    if (IsDots(components[i].text, &dots)) {
      if (dots >= 2 && resolved.size() > 1) resolved.pop_back();
      continue;
    }
    resolved.push_back(components[i]);
    TrimDotsAndSpaces(resolved.back().text);
  }
  WindowsPlace place;
  place.components.push_back(drive);
  for (size_t i = 1; i < resolved.size(); ++i) {
    std::string text = resolved[i].text;
    if (resolved[i].colon != std::string::npos) {
      // A stream of the file named so far: nothing after the colon leads anywhere else.
      text.resize(resolved[i].colon);
      TrimDotsAndSpaces(text);
      if (!text.empty()) place.components.push_back(text);
      place.stream = true;
      break;
    }
    place.components.push_back(text);
  }
  place.device = place.components.size() > 1 && IsDevice(place.components.back());
  return place;
}

std::string WindowsPlace::Path() const {
  std::string path;
  for (const std::string& component : components) {
    if (!path.empty()) path += '\\';
    path += component;
  }
  if (components.size() == 1) path += '\\';
  return path;
}

bool WindowsPlace::IsWithin(const WindowsPlace& folder) const {
  if (device || components.size() < folder.components.size()) return false;
  for (size_t i = 0; i < folder.components.size(); ++i) {
    if (!SameName(components[i], folder.components[i])) return false;
  }
  return true;
}

bool WindowsPlace::IsFile(const WindowsPlace& file) const {
  return components.size() == file.components.size() && IsWithin(file);
}

}  // namespace fuzzing
