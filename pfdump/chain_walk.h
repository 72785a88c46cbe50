// The walk along a permanent file's chain of blocks: the one reading of a
// file's data words, which the restore, the copy to standard output and
// the checking listing all share.
//
// The walk hands each block's data words, a block at a time, to a sink: a
// type with an operation Write(const RecordWords& record, int32_t first,
// int32_t count), for words first to first + count - 1 of the record, read
// where the reader holds them: no word is packed or copied on the way (a
// sink whose loops read a bit string's bytes packs the words it is given
// of 7-track frames, FramePacker). The sink is a template parameter, so that
// the walk and the sink's writing compile into one loop, with no call through a
// pointer per block.
#ifndef VORMIX_PFDUMP_CHAIN_WALK_H_
#define VORMIX_PFDUMP_CHAIN_WALK_H_

#include <cstdint>

#include "base/output.h"
#include "pfdump/dump_tape.h"
#include "pfdump/word_images.h"
#include "platform/interrupt.h"
#include "tape/frame_packer.h"
#include "tape/record_words.h"
#include "tape/tape_image.h"

namespace vormix {

// How a walk ended.
struct ChainEnd {
  int64_t words = 0;  // the data words handed to the sink
  bool eoi = false;   // true: at the EOI control word; false: at a record
                      // that could not be read or gave no words
  bool bad = false;   // the catalog entry or a record the walk read was
                      // marked bad on the tape
  bool interrupted = false;  // stopped, between two records, at an interrupt
};

// Follows the chain of the catalog entry, from its block length L0,
// fetching records as the chain runs off the end of one, and calls
// sink.Write for every block of at least one data word, in tape order. A
// block never reaches past its record: words past the record's end are
// not data. Ends at the EOI control word (whose block carries no data) or
// at a record that cannot be read or gives no words. The catalog entry is
// the last record the tape delivered before the walk. Once an interrupt
// has been asked for (platform/interrupt.h), the walk ends before it reads
// another record, every block of the records it read gone to the sink,
// and says so; it says so too when the read under way at the interrupt
// fails.
template <typename Sink>
ChainEnd WalkChain(TapeImage& tape, RecordWords entry, Sink& sink) {
  ChainEnd end;
  const int64_t entryRecord = tape.records_delivered();
  RecordWords record = entry;
  int32_t e = 0;
  int32_t blockLength = BlockLength(record.word(0));
  for (;;) {
    e += blockLength + 1;
    if (e >= record.count()) {
      if (InterruptRequested()) {
        end.interrupted = true;
        break;
      }
      if (ReadRecordWords(tape, &record) != ReadResult::kRecordRead) {
        // A read that an interrupt ended leaves the file just as short.
        end.interrupted = InterruptRequested();
        break;
      }
      if (record.count() == 0) break;
      e = 0;
    }
    const Word60 control = record.word(e);
    blockLength = BlockLength(control);
    if (BlockFlag(control) == kEoiFlag) {
      end.eoi = true;
      break;
    }
    const int32_t inRecord = record.count() - 1 - e;
    const int32_t count = blockLength < inRecord ? blockLength : inRecord;
    if (count > 0) {
      sink.Write(record, e + 1, count);
      end.words += count;
    }
  }
  end.bad = tape.last_bad_record() >= entryRecord;
  return end;
}

// A sink that keeps nothing: for a walk that only counts the words, or
// whose file could not be created.
struct DiscardWords {
  void Write(const RecordWords& /*record*/, int32_t /*first*/,
             int32_t /*count*/) {}
};

// A sink that writes each word as its 8 bytes, least significant byte
// first, into an Output: a restored disk file, or standard output. The
// words of 7-track frames are packed first, a block at a time, for the
// word images' pairs.
class WordImageWriter {
 public:
  explicit WordImageWriter(Output& out) : out_(out) {}

  // count is at most a record's 546 words, so the bytes always fit one
  // Reserve.
  void Write(const RecordWords& record, int32_t first, int32_t count) {
    const size_t bytes = 8 * static_cast<size_t>(count);
    WriteWordImages(packer_.WordsOf(record, first, count), first, count,
                    out_.Reserve(bytes));
    out_.Commit(bytes);
  }

 private:
  Output& out_;
  FramePacker packer_;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_CHAIN_WALK_H_
