// The layout of a dump tape: four label records, then catalog entries,
// each followed by its file's chain of blocks.
//
// A catalog entry is a record whose word 0 has bits 47..30 zero; its
// words 10 to 13 hold the 40-character name and characters 1 to 5 of word
// 31 its date, YYDDD. A block is a control word, whose bits 8..0 give the
// number L of data words after it and bits 10..9 a flag (3: end of
// information, no data), and then its L data words. A block never runs on
// into the next record: when a record ends, the next control word is word
// 0 of the next record.
#ifndef VORMIX_PFDUMP_DUMP_TAPE_H_
#define VORMIX_PFDUMP_DUMP_TAPE_H_

#include <cstdint>

#include "base/output.h"
#include "tape/record_words.h"
#include "tape/tape_image.h"

namespace vormix {

constexpr uint32_t kEoiFlag = 3;

// What the four label records of a dump tape give.
struct DumpLabels {
  char vrn[7] = "";         // bytes 4 to 9 of record 1, NUL-terminated
  char date_chars[6] = "";  // bytes 42 to 46 of record 3: YYDDD
  // Record 1 is an 80-byte record whose first four bytes are "VOL1", as a
  // dump tape's volume label is.
  bool volume_label = false;
};

// Reads the four label records into *labels. Returns 1 when record 1 was
// read, 0 (and fills nothing) when it was not. A failure to read records 2
// to 4 is not noticed: the date then comes from whatever the record buffer
// holds.
int ReadDumpLabels(TapeImage& tape, DumpLabels* labels);

// An action's heading on out: "%s VRN %s, created %s\n" with lead ("Dump
// of", "Loading from"), the VRN and the creation date as text.
void PrintDumpHeading(const DumpLabels& labels, const char* lead, Output& out);

// What a listing or a restore met on the tape.
struct DumpTapeResult {
  // Catalog entries whose names matched the mask.
  int32_t matched_files = 0;
  // Files that end the run with exit status 3: for the restore, those that
  // could not be created or written completely; for the checking listing,
  // those whose chain ended without the EOI flag.
  int32_t failed_files = 0;
  // Files that are not whole, in every action that walks their chains:
  // the failed files and those whose chain ended without the EOI flag.
  int32_t incomplete_files = 0;
};

// Reads the next record and sets *record to its words where the reader
// holds them, valid until the next read (no words when the read delivered
// no record). Returns the ReadRecord result.
ReadResult ReadRecordWords(TapeImage& tape, RecordWords* record);

// The catalog entries that an action takes: those whose trimmed names
// match mask (null: every name); when entry_record is not 0, only the one
// that the tape delivers as record number entry_record (as
// FileReport::entry_record numbers it), of which a face chose the file in
// a listing of the same image read the same way. No word of the command
// line sets entry_record.
struct EntryChoice {
  const char* mask = nullptr;
  int64_t entry_record = 0;
};

// Reads on to the next catalog entry that choice takes: *entry its words,
// valid until the next read, its name in name (41 bytes). A record without
// words (a tape mark, 1 to 7 bytes) is passed over, never tested, so no
// entry is ever taken twice. Returns true at such an entry; false at a
// record that could not be read, or without reading on once an interrupt
// has been asked for (platform/interrupt.h); with choice.entry_record,
// false too without reading on once that record has been delivered, and at
// the first entry past it. *entry is set only at an entry.
bool ReadMatchingEntry(TapeImage& tape, const EntryChoice& choice, char* name,
                       RecordWords* entry);

// 1 when word (slot 0 of a record) opens a catalog entry, otherwise 0.
int IsCatalogEntry(Word60 word);

// The 40 display-code characters of words 10 to 13 and a NUL into name
// (41 bytes).
void GetCatalogName(const RecordWords& entry, char* name);

// GetCatalogName with the trailing blanks cut off.
void GetTrimmedCatalogName(const RecordWords& entry, char* name);

// Characters 1 to 5 of word 31 and a NUL into dateChars (6 bytes).
void GetCatalogDate(const RecordWords& entry, char* dateChars);

// The fields of a control word.
inline int32_t BlockLength(Word60 word) {
  return static_cast<int32_t>(GetWordField(word, 8, 9));
}
inline uint32_t BlockFlag(Word60 word) { return GetWordField(word, 10, 2); }

}  // namespace vormix

#endif  // VORMIX_PFDUMP_DUMP_TAPE_H_
