// The two record dumps as fuzz targets: the whole program over the fuzzed
// image with "-s", "-n", "-p" and "-r" from the input, then the dump over a
// copy of the image's first bytes that is exactly as long as the record, so
// that a read past a record's last byte is caught.
#ifndef VORMIX_FUZZ_FUZZ_DUMP_H_
#define VORMIX_FUZZ_FUZZ_DUMP_H_

#include <cstddef>
#include <cstdint>

#include "base/output.h"

namespace vormix {

// A dump of a record's bytes, as DumpRawRecord and DumpAsciiFancyRecord.
using BytesDump = void (*)(int64_t recordNumber, const uint8_t* bytes,
                           int32_t length, Output& out);

int FuzzDump(const char* action, BytesDump dump, const uint8_t* data,
             size_t size);

}  // namespace vormix

#endif  // VORMIX_FUZZ_FUZZ_DUMP_H_
