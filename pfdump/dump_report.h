// DumpReport: what the listing, the restore and the copy of a dump tape
// tell as they read it, event by event, in tape order. Each action calls
// the events it has; a report turns them into the text lines of the
// action (text_report.h) or into JSON Lines (json_report.h), so that one
// walk of the tape serves both.
#ifndef VORMIX_PFDUMP_DUMP_REPORT_H_
#define VORMIX_PFDUMP_DUMP_REPORT_H_

#include <cstdint>
#include <string>

#include "pfdump/chain_walk.h"
#include "pfdump/charset.h"
#include "pfdump/dump_tape.h"
#include "tape/record_words.h"
#include "tape/tape_image.h"

namespace vormix {

// One permanent file, as far as the action has got with it.
struct FileReport {
  char name[41] = "";  // as on the tape, trailing blanks cut off
  char date[16] = "";  // the catalog date as text, YYYY-MM-DD
  // The catalog date as the entry holds it, YYDDD, taken with the entry,
  // whose words later reads overwrite.
  char catalog_date[6] = "";
  int64_t entry_offset = 0;  // the byte offset of its catalog entry
  int64_t entry_record = 0;  // the record number of its catalog entry
  std::string disk_name;     // as restored, or as pfload would restore it
  bool walked = false;       // its chain was walked: chain and bytes hold
  ChainEnd chain;            // how the walk ended
  int64_t bytes = 0;         // the bytes of its data as written
  // pfload, pfcat: the set its data are written in; pflist -v: the set
  // that -t reads them in; kNone: as words.
  Charset charset = Charset::kNone;
  bool written = false;  // pfload: created, and every byte written
};

// The fields of the catalog entry that the tape delivered last, packed in
// entry, whose trimmed name is name.
FileReport FileAtEntry(const TapeImage& tape, const RecordWords& entry,
                       const char* name);

class DumpReport {
 public:
  virtual ~DumpReport() = default;

  // The labels were read.
  virtual void Heading(const DumpLabels& labels) = 0;
  // pfload, pfcat: a matching entry, before its file is opened.
  virtual void Copying(const FileReport& /*file*/) {}
  // pfload: Windows' rules changed the file's disk name to file.disk_name
  // (RestoreOptions::windows_names).
  virtual void Renamed(const FileReport& /*file*/) {}
  // pfload: the file's disk name was already restored in this run, and
  // file.disk_name is the one taken in its place.
  virtual void Duplicate(const FileReport& /*file*/) {}
  // pfload: diskName could not be created, or written ("create",
  // "write"), with the error number error.
  virtual void Failed(const char* /*operation*/,
                      const std::string& /*diskName*/, int /*error*/) {}
  // pfload, pfcat: the walk along the file's chain ended.
  virtual void ChainEnded(const FileReport& /*file*/) {}
  // pfload, pfcat: an interrupt stopped the walk, and the file name (as
  // restored, or as on the tape) holds only the first words words of it.
  virtual void Interrupted(const char* /*name*/, int64_t /*words*/) {}
  // The action is done with the file.
  virtual void FileDone(const FileReport& file) = 0;
};

// The one loop of pflist, pfload and pfcat: reports the heading of labels,
// then, for every catalog entry of choice that ReadMatchingEntry finds up to
// the first record that cannot be read (or an interrupt), calls visit(entry,
// file) with the entry's words and its FileReport, and reports the file done.
// visit walks the entry's chain as it needs and returns false when the file
// failed (DumpTapeResult::failed_files); a file walked to no EOI flag is
// incomplete too.
template <typename Visit>
DumpTapeResult VisitMatchingEntries(TapeImage& tape, const DumpLabels& labels,
                                    const EntryChoice& choice,
                                    DumpReport& report, Visit visit) {
  DumpTapeResult result;
  RecordWords entry;
  report.Heading(labels);
  char name[41];
  while (ReadMatchingEntry(tape, choice, name, &entry)) {
    ++result.matched_files;
    FileReport file = FileAtEntry(tape, entry, name);
    const bool failed = !visit(entry, file);
    result.failed_files += failed;
    result.incomplete_files += failed || (file.walked && !file.chain.eoi);
    report.FileDone(file);
  }
  return result;
}

}  // namespace vormix

#endif  // VORMIX_PFDUMP_DUMP_REPORT_H_
