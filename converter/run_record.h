// A record that a run keeps for a run that ends abruptly (the process killed, a crash, a power
// cut), so that the next run can finish what it left: lines of text in a file of the user's
// application-data folder, at Kaltor\Melvato\<name>, beside the extraction's account. It is
// read whole and replaced whole: the new lines go to a new file beside it (<name>.new), are
// flushed to the disk, and then take its name in one step, so that a power cut or a full disk at
// any moment leaves the old record or the new one, never one emptied or cut short, and the
// other runs' entries in it are never lost. Each line ends with CR LF.
#ifndef CONVERTER_RUN_RECORD_H_
#define CONVERTER_RUN_RECORD_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QV {

class RunRecord {
 public:
  using Lines = std::vector<std::string>;

  explicit RunRecord(const char* name);

  // Reads the lines (none when the record is not there), lets `edit` change them and puts them in
  // place of the record when they changed; without lines the record is deleted. False when the
  // record cannot be read or written, or there is no application-data folder. A record that
  // cannot be read is left as it is: written over, it would lose what it holds for other runs.
  bool Edit(const std::function<void(Lines&)>& edit) const;
  // The lines; none when the record is there but cannot be read.
  std::optional<Lines> Read() const;

 private:
  bool Write(const Lines& lines) const;

  std::optional<std::string> path_;  // none without an application-data folder
};

}  // namespace QV

#endif  // CONVERTER_RUN_RECORD_H_
