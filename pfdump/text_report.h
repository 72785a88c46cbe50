// The text reports of the dump-tape actions: the lines that pflist, and
// pfload and pfcat, print as they read the tape.
#ifndef VORMIX_PFDUMP_TEXT_REPORT_H_
#define VORMIX_PFDUMP_TEXT_REPORT_H_

#include <string>

#include "base/output.h"
#include "pfdump/dump_report.h"

namespace vormix {

// pflist: "Dump of VRN %s, created %s\n", then for each file "%-40s %s\n"
// (name, catalog date), or, when its chain was walked, "%-40s %s %10lld
// words%s%s%s\n" with the data words, with namesCharset (-t given) ",
// SET" or ", words" for the file's FileReport::charset, " (no EOI flag)"
// when the chain ended without it and " (bad records)" when it held a
// record marked bad.
class TextListReport : public DumpReport {
 public:
  explicit TextListReport(Output& out, bool namesCharset = false)
      : out_(out), names_charset_(namesCharset) {}
  void Heading(const DumpLabels& labels) override;
  void FileDone(const FileReport& file) override;

 private:
  Output& out_;
  bool names_charset_;
};

// pfload and pfcat: "Loading from VRN %s, created %s\n", "Copying %s\n"
// for each file (with namesCharset, -t given: "Copying %s as %s text\n"
// with the set its data are written in, or "Copying %s as words\n"),
// "*** Renamed: %s restored as %s\n", "*** Duplicate
// name: restored as %s\n", "*** Error:
// cannot create %s: error %d\n" (or "write") and "EOI flag
// encountered.\n" at the end of a chain that has the EOI flag.
class TextCopyReport : public DumpReport {
 public:
  explicit TextCopyReport(Output& messages, bool namesCharset = false)
      : messages_(messages), names_charset_(namesCharset) {}
  void Heading(const DumpLabels& labels) override;
  void Copying(const FileReport& file) override;
  void Renamed(const FileReport& file) override;
  void Duplicate(const FileReport& file) override;
  void Failed(const char* operation, const std::string& diskName,
              int error) override;
  void ChainEnded(const FileReport& file) override;
  void Interrupted(const char* name, int64_t words) override;
  void FileDone(const FileReport& /*file*/) override {}

 private:
  Output& messages_;
  bool names_charset_;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_TEXT_REPORT_H_
