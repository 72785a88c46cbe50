// The record loop of the two dumps: reads the records one by one, numbers
// them from 1, reports tape marks, passes over the first nrecs_to_skip and
// hands each later record with data to the dump.
#ifndef VORMIX_DUMP_RECORD_LOOP_H_
#define VORMIX_DUMP_RECORD_LOOP_H_

#include <cstdint>

#include "base/output.h"
#include "tape/tape_image.h"

namespace vormix {

// Record numbers are 64-bit: an image of many gigabytes can hold more than
// 2^31 records.
// The dump is given the record and its bit string, packed from the frames
// of a 7-track record.
using RecordDump = void (*)(int64_t recordNumber, const RecordBytes& record,
                            const BitString& bits, Output& out);

// Reads at most nrecs_to_skip + nrecs_to_dump records (a sum taken in 64
// bits), up to the first record that ReadRecord refuses and does not read
// on past.
void RunRecordLoop(TapeImage& tape, int32_t nrecs_to_skip,
                   int32_t nrecs_to_dump, RecordDump dump, Output& out);

}  // namespace vormix

#endif  // VORMIX_DUMP_RECORD_LOOP_H_
