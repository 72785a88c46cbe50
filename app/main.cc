#include "app/vormix.h"

int main(int argc, char** argv) { return vormix::Main(argc, argv); }
