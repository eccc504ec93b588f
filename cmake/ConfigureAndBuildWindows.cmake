# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DRELEASE_DIR=... -P ConfigureAndBuildWindows.cmake
# Configures the Windows build with the windows preset when it has no build
# files yet, then builds it; once configured, its ninja reruns CMake itself
# whenever a CMakeLists.txt changes.
if(NOT EXISTS ${BINARY_DIR}/build.ninja)
  execute_process(
    COMMAND ${CMAKE_COMMAND} --preset windows -B ${BINARY_DIR} -DKORVANE_RELEASE_DIR=${RELEASE_DIR}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Windows build in ${BINARY_DIR} could not be configured "
                        "(the message above says what is missing; bash scripts/setup.sh installs it)")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Windows build in ${BINARY_DIR} failed: see its errors above")
endif()
