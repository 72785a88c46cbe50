/*
 * Searches kContainers by value or by exact, case-sensitive name, so both directions share one
 * table.
 */
#include "tape/container.h"

#include <cstring>

namespace vormix {

const char* ContainerName(Container container) {
  for (const ContainerWord& word : kContainers) {
    if (word.container == container) return word.name;
  }
  return "tap";
}

bool ContainerNamed(const char* name, Container* container) {
  for (const ContainerWord& word : kContainers) {
    if (std::strcmp(name, word.name) == 0) {
      *container = word.container;
      return true;
    }
  }
  // *container keeps its old value here.
  return false;
}

}  // namespace vormix
