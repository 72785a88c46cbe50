/*
 * Hands the command line to vormix::Main and returns its result.
 */
#include "app/vormix.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  const vormix::Arguments arguments(argc, argv);
  return vormix::Main(arguments.count(), arguments.values());
}
