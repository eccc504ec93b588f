# The release zip, built by CPack from the Windows build:
#   cmake --build --preset windows --target package
# It holds what a player needs and nothing else. Never the stand-in
# ScriptHookV.dll: in a player's game folder it would replace the real host.
# The files sit at the zip's root, so SHA256SUMS checks them where they land.
install(TARGETS korvane korvane-keys
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .)
# The players' text files go in with CR LF line ends, so that Notepad before
# Windows 10 (1809) shows them as lines; the repository keeps them with LF.
foreach(text Korvaneconfig.ini README.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/dist/${text})
  file(READ ${PROJECT_SOURCE_DIR}/dist/${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${PROJECT_BINARY_DIR}/dist/${text} "${content}")
  install(FILES ${PROJECT_BINARY_DIR}/dist/${text} DESTINATION .)
endforeach()
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
# Last, so that it lists every file installed above.
install(SCRIPT cmake/WriteSha256Sums.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Korvane)
set(CPACK_PACKAGE_VENDOR "The Korvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Korvane-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
