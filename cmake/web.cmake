# The web build (emscripten): the compression libraries built for
# WebAssembly from Debian's source packages (web/libraries.sh) before the
# build looks for them, in the build tree: sources/ and libraries/.
set(VORMIX_WEB_LIBRARIES ${CMAKE_BINARY_DIR}/libraries)
message(STATUS "vormix: building the compression libraries for WebAssembly")
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/web/libraries.sh
          ${CMAKE_BINARY_DIR}/sources ${VORMIX_WEB_LIBRARIES}
  RESULT_VARIABLE _vormix_libraries_status)
if(NOT _vormix_libraries_status EQUAL 0)
  message(FATAL_ERROR "web/libraries.sh failed")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VORMIX_WEB_LIBRARIES})
list(APPEND CMAKE_PREFIX_PATH ${VORMIX_WEB_LIBRARIES})
