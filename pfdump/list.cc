#include "pfdump/list.h"

#include "pfdump/chain_walk.h"
#include "pfdump/charset_choice.h"
#include "pfdump/disk_names.h"

namespace vormix {
namespace {

// A sink that only looks at the words, for "-t auto".
struct ChoiceLooking {
  CharsetChoice choice;
  void Write(const RecordWords& record, int32_t first, int32_t count) {
    choice.Look(record, first, count);
  }
};

// Walks the chain of entry into file, and says in which set its words
// are text: charset, or with Charset::kAuto the set chosen.
void WalkFile(TapeImage& tape, const RecordWords& entry, Charset charset,
              FileReport& file) {
  if (charset != Charset::kAuto) {
    DiscardWords nowhere;
    file.chain = WalkChain(tape, entry, nowhere);
    file.charset = charset;
    return;
  }
  ChoiceLooking looking;
  file.chain = WalkChain(tape, entry, looking);
  file.charset = looking.choice.Chosen();
}

}  // namespace

DumpTapeResult ListPermanentFiles(TapeImage& tape, const DumpLabels& labels,
                                  const char* mask, bool verify,
                                  Charset charset, DumpReport& report) {
  DiskNames diskNames;
  return VisitMatchingEntries(tape, labels, EntryChoice{mask, 0}, report,
                              [&](const RecordWords& entry, FileReport& file) {
                                file.disk_name = diskNames.GiveOut(file.name);
                                if (!verify) return true;
                                WalkFile(tape, entry, charset, file);
                                file.walked = true;
                                file.bytes = 8 * file.chain.words;
                                return file.chain.eoi;
                              });
}

}  // namespace vormix
