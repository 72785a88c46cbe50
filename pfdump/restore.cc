#include "pfdump/restore.h"

#include <cstring>
#include <optional>
#include <string>

#include "base/label_date.h"
#include "pfdump/chain_walk.h"
#include "pfdump/charset_choice.h"
#include "pfdump/disk_names.h"
#include "pfdump/held_blocks.h"
#include "pfdump/text_decoder.h"
#include "tape/frame_packer.h"

namespace vormix {
namespace {

// A sink that decodes the words as text.
class TextWriter {
 public:
  explicit TextWriter(TextDecoder& decoder) : decoder_(decoder) {}
  void Write(const RecordWords& record, int32_t first, int32_t count) {
    decoder_.Decode(packer_.WordsOf(record, first, count), first, count);
  }

 private:
  TextDecoder& decoder_;
  FramePacker packer_;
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
  TextWriter text(decoder);
  const ChainEnd end = WalkChain(tape, entry, text);
  decoder.Finish();
  return end;
}

// A file's data written to an Output (null: nowhere), as word images or
// as text in a set, whichever "-t auto" chose, from blocks of bit strings
// (ChoosingWriter packs 7-track frames).
class ChosenWriter {
 public:
  ChosenWriter(Output* out, Charset charset) : out_(out) {
    if (out != nullptr && charset != Charset::kNone) {
      decoder_.emplace(charset, *out);
    }
  }

  void Write(const RecordWords& record, int32_t first, int32_t count) {
    if (decoder_) {
      decoder_->Decode(record, first, count);
    } else if (out_ != nullptr) {
      WordImageWriter(*out_).Write(record, first, count);
    }
  }

  // Ends the file's text.
  void Finish() {
    if (decoder_) decoder_->Finish();
  }

 private:
  Output* out_;
  std::optional<TextDecoder> decoder_;
};

// The sink of "-t auto": it holds the file's first blocks back in held
// while a CharsetChoice looks at them, and once the choice is made calls
// open(charset) for the file's output (or null), writes the blocks held
// there and every later block as they come.
template <typename Open>
class ChoosingWriter {
 public:
  ChoosingWriter(HeldBlocks& held, Open& open) : held_(held), open_(open) {}

  void Write(const RecordWords& record, int32_t first, int32_t count) {
    // The words of 7-track frames are packed once, for the choice, the
    // copy held and the writing alike.
    const RecordWords words = packer_.WordsOf(record, first, count);
    if (writer_) {
      writer_->Write(words, first, count);
      return;
    }
    choice_.Look(words, first, count);
    held_.Hold(words, first, count);
    if (choice_.made()) Choose();
  }

  // Ends the file: the choice is made on the words it has, if the chain
  // ended before it was, and the text is finished.
  void Finish() {
    if (!writer_) Choose();
    writer_->Finish();
  }

 private:
  void Choose() {
    const Charset charset = choice_.Chosen();
    writer_.emplace(open_(charset), charset);
    held_.Release(*writer_);
  }

  HeldBlocks& held_;
  Open& open_;
  CharsetChoice choice_;
  std::optional<ChosenWriter> writer_;
  FramePacker packer_;
};

// Walks the chain of entry with "-t auto" (ChoosingWriter), held keeping
// the blocks it looks at.
template <typename Open>
ChainEnd CopyChosenChain(TapeImage& tape, const RecordWords& entry,
                         HeldBlocks& held, Open& open) {
  ChoosingWriter<Open> chooser(held, open);
  const ChainEnd end = WalkChain(tape, entry, chooser);
  chooser.Finish();
  return end;
}

// pfload's and pfcat's visit of each matching entry: it is reported as
// Copying, in the set that its data are written in, opened in files,
// walked and closed; with "-t auto" the first blocks of the walk choose
// the set before the file is reported and opened, after the entry's
// words are gone, so that what the file takes of its entry is taken into
// file with the entry (FileAtEntry). Files has Open(file), giving the
// Output for the file's data or null and setting file.disk_name, and
// Close(file), false when the file did not come out
// whole, and setting file.bytes to what reached the file when that is
// known; NameOf(file) names the file being written in the line of an
// interrupt, which stops the loop after the record being copied
// (platform/interrupt.h).
template <typename Files>
DumpTapeResult CopyMatchingFiles(TapeImage& tape, const DumpLabels& labels,
                                 const EntryChoice& choice, Charset charset,
                                 Files& files, DumpReport& report) {
  HeldBlocks held;
  return VisitMatchingEntries(
      tape, labels, choice, report,
      [&](const RecordWords& entry, FileReport& file) {
        Output* out = nullptr;
        int64_t before = 0;
        auto open = [&](Charset written) {
          file.charset = written;
          report.Copying(file);
          out = files.Open(file);
          before = out != nullptr ? out->bytes_given() : 0;
          return out;
        };
        file.chain = charset == Charset::kAuto
                         ? CopyChosenChain(tape, entry, held, open)
                         : CopyChain(tape, entry, charset, open(charset));
        file.walked = true;
        file.bytes = out != nullptr ? out->bytes_given() - before : 0;
        report.ChainEnded(file);
        if (file.chain.interrupted) {
          report.Interrupted(files.NameOf(file),
                             out != nullptr ? file.chain.words : 0);
        }
        file.written = files.Close(file);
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

  Output* Open(FileReport& file) {
    const char* dateChars = file.catalog_date;
    // The files of a dump mostly share a few dates, and mktime looks at
    // the time zone file at each call: it runs once for a run of files of
    // one date.
    if (std::strcmp(dateChars, date_chars_) != 0) {
      std::memcpy(date_chars_, dateChars, sizeof date_chars_);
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

  bool Close(FileReport& file) {
    const bool whole = file_->Close(dated_ ? &modified_ : nullptr);
    file.bytes = file_->bytes_written();
    return whole;
  }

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

  Output* Open(FileReport& file) {
    file.disk_name = names.GiveOut(file.name);
    return &data;
  }
  static const char* NameOf(const FileReport& file) { return file.name; }
  static bool Close(FileReport& /*file*/) { return true; }
};

}  // namespace

DumpTapeResult RestorePermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                     const RestoreOptions& options,
                                     DumpReport& report) {
  DiskFiles files(options, report);
  return CopyMatchingFiles(tape, labels, EntryChoice{options.mask, 0},
                           options.charset, files, report);
}

DumpTapeResult CopyPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const EntryChoice& choice, Charset charset,
                                  Output& data, DumpReport& report) {
  OneOutput files{data, DiskNames()};
  return CopyMatchingFiles(tape, labels, choice, charset, files, report);
}

}  // namespace vormix
