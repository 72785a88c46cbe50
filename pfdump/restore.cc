#include "pfdump/restore.h"

#include <cstring>
#include <optional>
#include <string>

#include "base/label_date.h"
#include "pfdump/chain_walk.h"
#include "pfdump/disk_names.h"
#include "pfdump/text_decoder.h"

namespace vormix {
namespace {

// A sink that decodes the words as text.
struct TextWriter {
  TextDecoder& decoder;
  void Write(const RecordWords& record, int32_t first, int32_t count) {
    decoder.Decode(record, first, count);
  }
};

// Walks the chain of entry into out (null: nowhere) as word
// images, or as text in charset.
ChainEnd CopyChain(TapeImage& tape, const RecordWords& entry, Charset charset,
                   Output* out) {
  if (out == nullptr) {
    DiscardWords nowhere;
    return WalkChain(tape, entry, nowhere);
  }
  if (charset == Charset::kNone) {
    WordImageWriter images(*out);
    return WalkChain(tape, entry, images);
  }
  TextDecoder decoder(charset, *out);
  TextWriter text{decoder};
  const ChainEnd end = WalkChain(tape, entry, text);
  decoder.Finish();
  return end;
}

// pfload's and pfcat's visit of each matching entry: it is reported,
// opened in files, walked and closed. Files has Open(entry, file), giving
// the Output for the file's data or null and setting file.disk_name, and
// Close(), false when the file did not come out whole; NameOf(file) names
// the file being written in the line of an interrupt, which stops the
// loop after the record being copied (platform/interrupt.h).
template <typename Files>
DumpTapeResult CopyMatchingFiles(TapeImage& tape, const DumpLabels& labels,
                                 const char* mask, Charset charset,
                                 Files& files, DumpReport& report) {
  return VisitMatchingEntries(
      tape, labels, mask, report,
      [&](const RecordWords& entry, FileReport& file) {
        report.Copying(file);
        Output* out = files.Open(entry, file);
        const int64_t before = out != nullptr ? out->bytes_given() : 0;
        file.chain = CopyChain(tape, entry, charset, out);
        file.walked = true;
        file.bytes = out != nullptr ? out->bytes_given() - before : 0;
        report.ChainEnded(file);
        if (file.chain.interrupted) {
          report.Interrupted(files.NameOf(file),
                             out != nullptr ? file.chain.words : 0);
        }
        file.written = files.Close();
        // A record marked bad in the entry or the chain spoils the file too.
        return file.written && !file.chain.bad;
      });
}

// pfload's files: one disk file per entry, never under a name that this
// run has already created.
class DiskFiles {
 public:
  DiskFiles(const RestoreOptions& options, DumpReport& report)
      : options_(options),
        report_(report),
        created_(options.windows_names),
        refused_(options.windows_names) {}

  Output* Open(const RecordWords& entry, FileReport& file) {
    char dateChars[6];
    GetCatalogDate(entry, dateChars);
    // The files of a dump mostly share a few dates, and mktime looks at
    // the time zone file at each call: it runs once for a run of files of
    // one date.
    if (std::strcmp(dateChars, date_chars_) != 0) {
      std::memcpy(date_chars_, dateChars, sizeof dateChars);
      dated_ = GetLabelDateMidnight(dateChars, &modified_);
    }
    const std::string diskName =
        RestoredDiskName(file.name, options_.windows_names);
    if (diskName != DiskFileName(file.name)) {
      file.disk_name = diskName;
      report_.Renamed(file);
    }
    file.disk_name = created_.Unused(diskName, &refused_);
    if (file.disk_name == diskName) return Create(file);
    return CreateDuplicate(diskName, file);
  }

  static const char* NameOf(const FileReport& file) {
    return file.disk_name.c_str();
  }

  bool Close() { return file_->Close(dated_ ? &modified_ : nullptr); }

 private:
  // Creates file.disk_name; its output, or null.
  Output* Create(const FileReport& file) {
    file_.emplace(*options_.directory, file.disk_name, options_.keep,
                  options_.image, report_);
    if (file_->output() != nullptr) created_.Add(file.disk_name);
    return file_->output();
  }

  // A name that this run has created already: the file goes to the first
  // of diskName.1, diskName.2, ... that the run has neither created nor
  // tried before in vain and that it can create, reported as a Duplicate.
  // A name that cannot be created is reported once (as RestoredFile's
  // Failed) and passed over when something stands there; when nothing
  // does, the directory takes no new name, no later one would do, and the
  // file is lost.
  Output* CreateDuplicate(const std::string& diskName, FileReport& file) {
    for (;;) {
      if (Output* out = Create(file)) {
        report_.Duplicate(file);
        return out;
      }
      refused_.Add(file.disk_name);
      if (!options_.directory->Holds(file.disk_name.c_str())) return nullptr;
      file.disk_name = created_.Unused(diskName, &refused_);
    }
  }

  const RestoreOptions& options_;
  DumpReport& report_;
  DiskNames created_;
  // Duplicates' names that could not be created: never tried again.
  DiskNames refused_;
  std::optional<RestoredFile> file_;
  char date_chars_[6] = "";  // the date of modified_
  bool dated_ = false;
  time_t modified_ = 0;
};

// pfcat's files: every entry's data on the one output, each under the
// disk name that pfload would give it.
struct OneOutput {
  Output& data;
  DiskNames names;

  Output* Open(const RecordWords& /*entry*/, FileReport& file) {
    file.disk_name = names.GiveOut(file.name);
    return &data;
  }
  static const char* NameOf(const FileReport& file) { return file.name; }
  bool Close() { return true; }
};

}  // namespace

DumpTapeResult RestorePermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                     const RestoreOptions& options,
                                     DumpReport& report) {
  DiskFiles files(options, report);
  return CopyMatchingFiles(tape, labels, options.mask, options.charset, files,
                           report);
}

DumpTapeResult CopyPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, Charset charset,
                                  Output& data, DumpReport& report) {
  OneOutput files{data, DiskNames()};
  return CopyMatchingFiles(tape, labels, mask, charset, files, report);
}

}  // namespace vormix
