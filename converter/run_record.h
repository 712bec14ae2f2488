// A record that a run keeps for a run that ends abruptly (the process killed, a crash, a power
// cut), so that the next run can finish what it left: lines of text in a file of the user's
// application-data folder, at Kaltor\Melvato\<name>, beside the extraction's account. It is
// read whole and written whole; each line ends with CR LF, and a last line without its end was
// cut short by the abrupt end and is not read.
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

  // How a record is written: flushed to the disk before the run goes on, for a record that an
  // abrupt end must find; or left to the system, for one whose loss at a power cut costs
  // nothing but a question (a flush waits for every copy of the run still on its way to the
  // disk, which on a journalling file system is a good part of a second).
  enum class Durability { kFlushed, kLeftToTheSystem };

  explicit RunRecord(const char* name, Durability durability = Durability::kFlushed);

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
  Durability durability_;
};

}  // namespace QV

#endif  // CONVERTER_RUN_RECORD_H_
