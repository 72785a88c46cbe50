#include "pfdump/restore.h"

#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "pfdump/chain_walk.h"
#include "pfdump/label_date.h"
#include "pfdump/text_decoder.h"

namespace vormix {
namespace {

// A sink that decodes the words as text.
struct TextWriter {
  TextDecoder& decoder;
  void Write(const Word60* words, int32_t count) {
    decoder.Decode(words, count);
  }
};

// Walks the chain of the entry in buffer into out (null: nowhere) as word
// images, or as text in charset.
ChainEnd CopyChain(TapeImage& tape, WordBuffer& buffer, Charset charset,
                   Output* out) {
  if (out == nullptr) {
    DiscardWords nowhere;
    return WalkChain(tape, buffer, nowhere);
  }
  if (charset == Charset::kNone) {
    WordImageWriter images(*out);
    return WalkChain(tape, buffer, images);
  }
  TextDecoder decoder(charset, *out);
  TextWriter text{decoder};
  const ChainEnd end = WalkChain(tape, buffer, text);
  decoder.Finish();
  return end;
}

// The one loop of pfload and pfcat: every matching entry is announced,
// opened in files, walked and closed. Files has Open(name, entry), giving
// the Output for the file's data or null, and Close(), false when the file
// did not come out whole.
template <typename Files>
DumpTapeResult CopyMatchingFiles(TapeImage& tape, const DumpLabels& labels,
                                 const char* mask, Charset charset,
                                 Files& files, Output& messages) {
  DumpTapeResult result;
  WordBuffer buffer;
  PrintDumpHeading(labels, "Loading from", messages);
  for (;;) {
    char name[41];
    if (ReadMatchingEntry(tape, buffer, mask, name) !=
        ReadResult::kRecordRead) {
      return result;
    }
    ++result.matched_files;
    messages.Printf("Copying %s\n", name);
    Output* out = files.Open(name, buffer);
    const ChainEnd end = CopyChain(tape, buffer, charset, out);
    if (end.eoi) messages.Printf("EOI flag encountered.\n");
    // A record marked bad in the entry or the chain spoils the file too.
    if (!files.Close() || end.bad) ++result.incomplete_files;
  }
}

// pfload's files: one disk file per entry, never under a name that this
// run has already created.
class DiskFiles {
 public:
  DiskFiles(const RestoreOptions& options, Output& messages)
      : options_(options), messages_(messages) {}

  Output* Open(const char* name, const WordBuffer& entry) {
    char dateChars[6];
    GetCatalogDate(entry, dateChars);
    // The files of a dump mostly share a few dates, and mktime looks at
    // the time zone file at each call: it runs once for a run of files of
    // one date.
    if (std::strcmp(dateChars, date_chars_) != 0) {
      std::memcpy(date_chars_, dateChars, sizeof dateChars);
      dated_ = GetLabelDateMidnight(dateChars, &modified_);
    }
    const std::string diskName = UnusedName(DiskFileName(name));
    file_.emplace(*options_.directory, diskName, options_.keep, options_.image,
                  messages_);
    if (file_->output() != nullptr) created_.insert(diskName);
    return file_->output();
  }

  bool Close() { return file_->Close(dated_ ? &modified_ : nullptr); }

 private:
  // diskName, or, when this run has created it already, the first of
  // diskName.1, diskName.2, ... that it has not, announced.
  std::string UnusedName(const std::string& diskName) {
    if (created_.count(diskName) == 0) return diskName;
    std::string unused;
    for (int n = 1;; ++n) {
      unused = diskName + "." + std::to_string(n);
      if (created_.count(unused) == 0) break;
    }
    messages_.Printf("*** Duplicate name: restored as %s\n", unused.c_str());
    return unused;
  }

  const RestoreOptions& options_;
  Output& messages_;
  std::unordered_set<std::string> created_;
  std::optional<RestoredFile> file_;
  char date_chars_[6] = "";  // the date of modified_
  bool dated_ = false;
  time_t modified_ = 0;
};

// pfcat's files: every entry's data on the one output.
struct OneOutput {
  Output& data;

  Output* Open(const char* /*name*/, const WordBuffer& /*entry*/) {
    return &data;
  }
  bool Close() { return true; }
};

}  // namespace

DumpTapeResult RestorePermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                     const RestoreOptions& options,
                                     Output& out) {
  DiskFiles files(options, out);
  return CopyMatchingFiles(tape, labels, options.mask, options.charset, files,
                           out);
}

DumpTapeResult CopyPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, Charset charset,
                                  Output& data, Output& messages) {
  OneOutput files{data};
  return CopyMatchingFiles(tape, labels, mask, charset, files, messages);
}

}  // namespace vormix
