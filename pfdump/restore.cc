#include "pfdump/restore.h"

#include <optional>

#include "pfdump/chain_walk.h"

namespace vormix {
namespace {

// Walks the chain of the entry in buffer into out (null: nowhere) as word
// images.
ChainEnd CopyChain(TapeImage& tape, WordBuffer& buffer, Output* out) {
  if (out == nullptr) {
    DiscardWords nowhere;
    return WalkChain(tape, buffer, nowhere);
  }
  WordImageWriter images(*out);
  return WalkChain(tape, buffer, images);
}

// The one loop of pfload and pfcat: every matching entry is announced,
// opened in files, walked and closed. Files has Open(name, entry), giving
// the Output for the file's data or null, and Close(), false when the file
// did not come out whole.
template <typename Files>
DumpTapeResult CopyMatchingFiles(TapeImage& tape, const char* mask,
                                 Files& files, Output& messages) {
  DumpTapeResult result;
  WordBuffer buffer;
  if (!ReadDumpHeading(tape, "Loading from", messages)) return result;
  for (;;) {
    char name[41];
    result.end = ReadMatchingEntry(tape, buffer, mask, name);
    if (result.end != kRecordRead) return result;
    messages.Printf("Copying %s\n", name);
    Output* out = files.Open(name, buffer);
    if (CopyChain(tape, buffer, out).eoi) {
      messages.Printf("EOI flag encountered.\n");
    }
    if (!files.Close()) ++result.incomplete_files;
  }
}

// pfload's files: one disk file per entry.
class DiskFiles {
 public:
  DiskFiles(const RestoreOptions& options, Output& messages)
      : options_(options), messages_(messages) {}

  Output* Open(const char* name, const WordBuffer& /*entry*/) {
    file_.emplace(options_.dir_fd, DiskFileName(name), options_.image,
                  messages_);
    return file_->output();
  }

  bool Close() { return file_->Close(); }

 private:
  const RestoreOptions& options_;
  Output& messages_;
  std::optional<RestoredFile> file_;
};

}  // namespace

DumpTapeResult RestorePermanentFiles(TapeImage& tape,
                                     const RestoreOptions& options,
                                     Output& out) {
  DiskFiles files(options, out);
  return CopyMatchingFiles(tape, options.mask, files, out);
}

}  // namespace vormix
