/*
 * Turns key descriptions into REGEDIT4 text and puts such text into the registry for the lifetime
 * of a TestRegistry. The constructor notes the top keys, writes the text to a scratch file and
 * imports it, with regedit on Windows and through the host platform's registry file elsewhere. The
 * destructor deletes those top keys on Windows and unsets the file on the host.
 */
#include "tests/extraction/test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/env.h"

#ifndef _WIN32
#include "platform/host/registry_file.h"
#endif

namespace testing_support {
namespace {

// A REGEDIT4 string escapes backslashes and quotes; the trail byte 0x5C of a double-byte
// character is part of its character and stays single.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    if (platform::env().IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      // i++ here and the loop's own step move past both bytes: 83 5C is copied as it is, while a
      // lone backslash is doubled.
      out += text.substr(i++, 2);
    } else {
      if (text[i] == '\\' || text[i] == '"') out += '\\';
      out += text[i];
    }
  }
  return out + "\"";
}

// "Software\X" of a key path.
std::string TopKey(const std::string& path) {
  size_t first = path.find('\\');
  // "Software\QRV\PLMPBox\path" gives "Software\QRV". With fewer than two backslashes second is
  // npos and the whole path is returned.
  size_t second = first == std::string::npos ? first : path.find('\\', first + 1);
  return path.substr(0, second);
}

void Import(const std::string& file) {
#ifdef _WIN32
  std::string command = "regedit /s \"" + file + "\"";
  // ASSERT_EQ needs a function returning void, so it cannot move into the constructor. A failure
  // leaves only Import.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
#else
  platform::host::SetRegistryFile(file);
#endif
}

}  // namespace

std::string Regedit4(const std::vector<RegistryKeyText>& keys) {
  std::string text = "REGEDIT4\r\n";
  for (const RegistryKeyText& key : keys) {
    text += "\r\n[HKEY_CURRENT_USER\\" + key.path + "]\r\n";
    for (const auto& [name, value] : key.strings)
      text += Quoted(name) + "=" + Quoted(value) + "\r\n";
    for (const auto& [name, data] : key.rawValues) text += Quoted(name) + "=" + data + "\r\n";
  }
  return text;
}

TestRegistry::TestRegistry(const std::string& regedit4Text) {
  size_t at = 0;
  const std::string header = "[HKEY_CURRENT_USER\\";
  while ((at = regedit4Text.find(header, at)) != std::string::npos) {
    at += header.size();
    std::string path = regedit4Text.substr(at, regedit4Text.find(']', at) - at);
    std::string top = TopKey(path);
    // Keys under the same top key are noted once, so the removal text names it once.
    if (std::find(topKeys_.begin(), topKeys_.end(), top) == topKeys_.end()) {
      topKeys_.push_back(top);
    }
  }
  WriteFileBytes(folder_ / "test.reg", regedit4Text);
  Import(folder_ / "test.reg");
}

TestRegistry::~TestRegistry() {
#ifdef _WIN32
  std::string removal = "REGEDIT4\r\n";
  for (const std::string& top : topKeys_) removal += "\r\n[-HKEY_CURRENT_USER\\" + top + "]\r\n";
  WriteFileBytes(folder_ / "remove.reg", removal);
  Import(folder_ / "remove.reg");
#else
  platform::host::SetRegistryFile("");
#endif
}

}  // namespace testing_support
