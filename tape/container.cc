#include "tape/container.h"

#include <cstring>

namespace vormix {

const ContainerRow& RowOf(Container container) {
  for (const ContainerRow& row : kContainers) {
    if (row.container == container) return row;
  }
  return kContainers[0];
}

bool ContainerNamed(const char* name, Container* container) {
  for (const ContainerRow& row : kContainers) {
    if (std::strcmp(name, row.name) == 0) {
      *container = row.container;
      return true;
    }
  }
  return false;
}

}  // namespace vormix
