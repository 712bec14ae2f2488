// The host's reading of REGEDIT4 files, on the forms regedit writes and reads. The files that
// the extraction tests import with regedit under Wine check the common forms in both builds.
#include "platform/host/registry_file.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::host::OpenTreeKey;
using platform::host::ParseRegedit4;

// Parses REGEDIT4 text held in memory into a RegistryTree and looks up keys and values in it. Read
// builds a new tree for each lookup and returns nothing both when the key does not open and when
// the value is absent, so an expected failure does not tell which it was. Key paths are given
// without a root, and it is the entries under HKEY_CURRENT_USER that they find.
std::optional<platform::RegistryValue> Read(const std::string& text, const std::string& key,
                                            const std::string& name) {
  auto tree = std::make_shared<const platform::host::RegistryTree>(ParseRegedit4(text));
  auto opened = OpenTreeKey(tree, key);
  if (!opened) return std::nullopt;
  return opened->ReadValue(name);
}

TEST(RegistryFile, ReadsValuesOfEveryForm) {
  const std::string text =
      "REGEDIT4\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker\\\x83\x5C Box\\path]\r\n"
      "\"Install Path\"=\"C:\\\\Program Files\\\\\x83\x5C\\\\\"\r\n"
      "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
      "@=\"default\"\r\n"
      "\"Count\"=dword:0000012c\r\n"
      "\"Expand\"=hex(2):43,3a,5c,\\\r\n"
      "  00\r\n"
      "\"Gone\"=\"x\"\r\n"
      "\"Gone\"=-\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Maker]\r\n"
      "\"Other\"=\"root\"\r\n";
  const std::string key = "software\\maker\\\x83\x5C box\\PATH";  // letters in any case
  auto install = Read(text, key, "install path");
  ASSERT_TRUE(install);
  EXPECT_EQ(install->type, platform::kRegistryString);
  EXPECT_EQ(install->data, "C:\\Program Files\\\x83\x5C\\");  // the trail byte is no escape
  EXPECT_EQ(Read(text, key, "Quoted")->data, "say \"hi\"");
  EXPECT_EQ(Read(text, key, "")->data, "default");
  EXPECT_EQ(Read(text, key, "Count")->type, 4u);
  // dword:0000012c is 300, kept as four bytes with the lowest first: 2c 01 00 00.
  EXPECT_EQ(Read(text, key, "Count")->data, std::string("\x2c\x01\0\0", 4));
  EXPECT_EQ(Read(text, key, "Expand")->type, 2u);
  // The hex bytes run on over a line ending in a backslash, and the closing 00 is dropped from the
  // data.
  EXPECT_EQ(Read(text, key, "Expand")->data, "C:\\");
  EXPECT_FALSE(Read(text, key, "Gone"));
  EXPECT_FALSE(Read(text, "Software\\Maker", "Other"));  // another root key
}

TEST(RegistryFile, KeysExistWithTheirParentsUntilDeleted) {
  const std::string text =
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\A\\B]\r\n\"V\"=\"1\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\C]\r\n[-HKEY_CURRENT_USER\\Software\\C]\r\n";
  auto tree = std::make_shared<const platform::host::RegistryTree>(ParseRegedit4(text));
  // The text has no header for Software\A. The key exists only because A\B was declared below it.
  auto a = OpenTreeKey(tree, "Software\\A");
  ASSERT_TRUE(a);
  auto b = a->OpenSubKey("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->ReadValue("V")->data, "1");
  EXPECT_FALSE(a->OpenSubKey("Missing"));
  EXPECT_FALSE(OpenTreeKey(tree, "Software\\C"));
}

}  // namespace
