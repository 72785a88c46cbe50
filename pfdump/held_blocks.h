// HeldBlocks: the first blocks of a permanent file, held back while
// "-t auto" chooses how to write them (pfdump/charset_choice.h), then
// handed on, in order, as if the chain walk handed them on just then. The
// tape is read once: a block is kept as a copy of its bytes, since the
// record that holds it is gone once the walk reads the next.
#ifndef VORMIX_PFDUMP_HELD_BLOCKS_H_
#define VORMIX_PFDUMP_HELD_BLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tape/record_words.h"

namespace vormix {

class HeldBlocks {
 public:
  // Keeps a copy of words first to first + count - 1 of record.
  void Hold(const RecordWords& record, int32_t first, int32_t count);

  // Hands every block held to sink.Write, in the order held, as the words
  // of a record of its own whose bytes are the copy, and holds none from
  // then on. Each copy starts at an even word, as its record's words do,
  // so that a block is read by the same paths as on the tape.
  template <typename Sink>
  void Release(Sink& sink) {
    for (const Block& block : blocks_) {
      const RecordWords words(bytes_.data() + block.offset, block.length);
      sink.Write(words, block.first, block.count);
    }
    bytes_.clear();
    blocks_.clear();
  }

 private:
  struct Block {
    size_t offset;   // of its copy in bytes_
    int32_t length;  // of its copy
    int32_t first;   // its first word, in the copy: 0 or 1
    int32_t count;
  };
  // The copies, one after another; they keep their room from one file to
  // the next.
  std::vector<uint8_t> bytes_;
  std::vector<Block> blocks_;
};

}  // namespace vormix

#endif  // VORMIX_PFDUMP_HELD_BLOCKS_H_
