# nlohmann-json (Debian package nlohmann-json3-dev), header-only, for the
# JSON Lines of "--json": the target nlohmann_json::nlohmann_json.
#
# Found through the package's own CMake configuration where the build can
# see it. A cross build whose find root holds no copy of it (the MinGW
# build on Debian) takes the build machine's headers instead: the nlohmann
# folder alone is copied into the build tree and put on the include path,
# so that no other header of the build machine's /usr/include can take the
# place of the target's own. NLOHMANN_JSON_INCLUDE_DIR names another folder
# that holds nlohmann/json.hpp.
find_package(nlohmann_json 3.9 QUIET)
if(NOT nlohmann_json_FOUND)
  find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp
            PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(_vormix_json_copy ${CMAKE_BINARY_DIR}/nlohmann_json/include)
  file(COPY ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${_vormix_json_copy})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_vormix_json_copy})
  message(STATUS "nlohmann-json: the headers of ${NLOHMANN_JSON_INCLUDE_DIR}")
endif()
