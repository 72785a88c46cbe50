/*
 * Fuzzes the "dumpaf" action and its record dump through FuzzDump.
 */
#include "dump/ascii_fancy_dump.h"
#include "fuzz/fuzz_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vormix::FuzzDump("dumpaf", vormix::DumpAsciiFancyRecord, data, size);
}
