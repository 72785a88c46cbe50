// JsonDumpReport: the report of pflist, pfload and pfcat as JSON Lines.
//
// One object for the tape: {"type":"tape", "path", "vrn", "created",
// "container", "compression"}; one for each file when the action is done
// with it: {"type":"file", "name", "disk_name", "date", "entry_offset",
// "entry_record", "words", "bytes", "charset", "eoi", "bad_records",
// "interrupted"}, "charset" the name of the file's FileReport::charset or
// null for words, and the five others after "entry_record" null when the
// chain was not walked (pflist without -v),
// "interrupted" true for the file that an interrupt left incomplete, and
// for pfload
// "written", "error" (the reason it was not, or null) and "refused" (the
// errors of the names that a duplicate tried in vain before its
// disk_name, in order; mostly empty); then End's
// object, {"type":"end", "files", "incomplete", ...} (json/json_line.h).
#ifndef VORMIX_PFDUMP_JSON_REPORT_H_
#define VORMIX_PFDUMP_JSON_REPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/output.h"
#include "json/json_line.h"
#include "nlohmann/json.hpp"
#include "pfdump/dump_report.h"
#include "pfdump/dump_tape.h"
#include "tape/tape_image.h"

namespace vormix {

class JsonDumpReport : public DumpReport {
 public:
  // tape: the tape image read, from path as given. restores: the action
  // is pfload, whose files say whether they were written.
  JsonDumpReport(Output& out, const TapeImage& tape, const char* path,
                 bool restores)
      : out_(out), tape_(tape), path_(path), restores_(restores) {}

  void Heading(const DumpLabels& labels) override;
  void Failed(const char* operation, const std::string& diskName,
              int error) override;
  void Duplicate(const FileReport& file) override;
  void FileDone(const FileReport& file) override;

  // The last object: the files reported, those of them incomplete, where
  // reading stopped early (stop, or null) and the exit status; when
  // outputError is not 0, the data could not be written to standard output
  // and "error" says so: "cannot write standard output: error %d".
  void End(const DumpTapeResult& result, const char* stop, int status,
           int outputError);

 private:
  Output& out_;
  const TapeImage& tape_;
  const char* path_;
  bool restores_;
  int64_t files_ = 0;
  // What failed for the current file, in order: the last is why it was not
  // written; those before a Duplicate are names tried in vain.
  std::vector<std::string> errors_;
  std::vector<std::string> refused_;
  // The file object, made once: each file sets its values anew, and its
  // keys keep their place.
  Json file_;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_JSON_REPORT_H_
