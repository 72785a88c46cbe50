// JsonScanReport: scan's report as JSON Lines, an object for each of its
// lines, in the same order, with the fields the line shows:
//   {"type":"file", "file", "offset", "first_record", "last_record",
//    "records", "shortest", "longest"}
//   {"type":"mark", "offset", "record"}
//   {"type":"marker", "marker" ("erase gap", "private marker", "end of
//    medium"), "offset", "word" (the private marker's, else null)}
//   {"type":"private", "class", "bytes", "offset"}
//   {"type":"damage", "at"}: where and why, as the line says it
//   {"type":"skip", "bytes", "offset"}
//   {"type":"label", "label", "offset", and the label's fields as text:
//    VOL1 "volume", "owner"; HDR1 "file", "set", "section", "sequence",
//    "created"; EOF1 and EOV1 "file", "blocks", and "file_records" when
//    the count is a number}
//   {"type":"parity", "record", "offset", "errors"}
// and last End's: {"type":"end", "container", "bytes", "records",
// "tape_marks", "damaged", "marked_bad", "padded", "unpadded", ...}
// (json/json_line.h), the container the one read.
#ifndef VORMIX_SCAN_JSON_SCAN_REPORT_H_
#define VORMIX_SCAN_JSON_SCAN_REPORT_H_

#include "base/output.h"
#include "json/json_line.h"
#include "nlohmann/json.hpp"
#include "scan/scan_report.h"

namespace vormix {

class JsonScanReport : public ScanReport {
 public:
  explicit JsonScanReport(Output& out);

  void PassedOver(const Entry& entry, int64_t offset) override;
  void Damaged(int64_t offset, int64_t bytes, const char* where) override;
  void Skipped(int64_t bytes, int64_t offset) override;
  void File(const TapeFileSummary& file) override;
  void TapeMark(int64_t offset, int64_t record) override;
  void Label(const AnsiLabelFields& label, int64_t offset,
             const LabelCount& count) override;
  void ParityErrors(int64_t record, int64_t offset, int32_t errors) override;
  void Summary(const ImageSummary& image) override { image_ = image; }

  // The last object: the container read, the summary's counts, where
  // reading stopped early (stop, or null) and the exit status.
  void End(const char* container, const char* stop, int status);

 private:
  Output& out_;
  ImageSummary image_;
  // The objects of the lines that a scan writes most, each made once: a
  // line sets its values anew, and its keys keep their place.
  Json file_;
  Json mark_;
  Json marker_;
  Json private_;
  Json damage_;
  Json skip_;
  Json parity_;
};

}  // namespace vormix

#endif  // VORMIX_SCAN_JSON_SCAN_REPORT_H_
