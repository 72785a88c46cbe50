#include "tape/container.h"

#include <cstring>

namespace vormix {

const char* ContainerName(Container container) {
  switch (container) {
    case Container::kTap:
      return "tap";
    case Container::kTapBigEndian:
      return "tap-be";
    case Container::kTpc:
      return "tpc";
    case Container::kAws:
      return "aws";
    case Container::kP7b:
      return "p7b";
  }
  return "tap";
}

bool ContainerNamed(const char* name, Container* container) {
  for (Container c : kContainers) {
    if (std::strcmp(name, ContainerName(c)) == 0) {
      *container = c;
      return true;
    }
  }
  return false;
}

}  // namespace vormix
