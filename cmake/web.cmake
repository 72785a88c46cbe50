# The web build (emscripten): the compression libraries built for
# WebAssembly from Debian's source packages (web/libraries.sh) before the
# build looks for them, in VORMIX_WEB_LIBRARIES_DIR: sources/ and
# libraries/. The preset web and the release give every web build of a
# checkout the same one, which web/libraries.sh builds again only when
# what they are built from has changed.
set(VORMIX_WEB_LIBRARIES_DIR ${CMAKE_BINARY_DIR} CACHE PATH
    "Where the compression libraries for WebAssembly are built, and their sources fetched")
set(VORMIX_WEB_LIBRARIES ${VORMIX_WEB_LIBRARIES_DIR}/libraries)
message(STATUS "vormix: building the compression libraries for WebAssembly")
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/web/libraries.sh
          ${VORMIX_WEB_LIBRARIES_DIR}/sources ${VORMIX_WEB_LIBRARIES}
  RESULT_VARIABLE _vormix_libraries_status)
if(NOT _vormix_libraries_status EQUAL 0)
  message(FATAL_ERROR "web/libraries.sh failed")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VORMIX_WEB_LIBRARIES})
list(APPEND CMAKE_PREFIX_PATH ${VORMIX_WEB_LIBRARIES})
