# The Windows build as a step of the Linux build, so that one
# `cmake --build --preset linux` leaves every file the Linux tests check up to
# date: Korvane.asi, the Windows programs and the release zip. The step always
# runs and hands over to the Windows build's own ninja, which decides what is
# out of date; the first time it configures that build with the windows preset.
add_custom_target(windows_build ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${KORVANE_WINDOWS_BUILD}
          -DRELEASE_DIR=${KORVANE_RELEASE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/ConfigureAndBuildWindows.cmake
  COMMENT "Bringing the Windows build in ${KORVANE_WINDOWS_BUILD} up to date"
  USES_TERMINAL)
