// The text of a profile (INI) file as the system's profile functions see it: the value that
// GetPrivateProfileStringA reads for a key, and the bytes that WritePrivateProfileStringA leaves
// in the file after writing or deleting one, for code page 932 text. The host build's stand-in
// for those functions is built on it, and so is every replacement of a file in one step that
// must hold exactly what those functions would have written.
#ifndef PLATFORM_PROFILE_TEXT_H_
#define PLATFORM_PROFILE_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class ProfileText {
 public:
  // The bytes of a file; a missing file is an empty one.
  explicit ProfileText(std::string bytes = {});

  // The value the system reads for the key: blanks around it and a pair of quotes around it
  // taken away, cut at a NUL. None when the section or the key is missing, or when the key's
  // line has no '='.
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

  // Writes the key as the system does, creating the section as needed; no value deletes it.
  // False when that changes nothing: the system then leaves the file as it is.
  bool Set(std::string_view section, std::string_view key,
           const std::optional<std::string_view>& value);

  const std::string& bytes() const { return bytes_; }

 private:
  // Where a value lies in bytes_; none for a key line without '='.
  struct Extent {
    size_t offset = 0;
    size_t length = 0;
  };
  using Keys = std::unordered_map<std::string, std::optional<Extent>>;

  void BuildIndex();

  std::string bytes_;
  // The first section of each name, by its name folded as the system compares names, with the
  // first key of each name in it: a look-up must not walk the whole file, which may hold
  // thousands of sections.
  std::unordered_map<std::string, Keys> index_;
};

}  // namespace platform

#endif  // PLATFORM_PROFILE_TEXT_H_
