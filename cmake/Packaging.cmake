# The release zip, made from the Windows build's install, and published with
# its SHA256SUMS in KORVANE_RELEASE_DIR by the `release` target, part of the
# build (`cmake --build --preset windows`). reproducible_zip.py writes it byte
# for byte the same from the same files, whoever builds it and whenever.
# It holds what a player needs and nothing else. Never the stand-in
# ScriptHookV.dll: in a player's game folder it would replace the real host.
# The files sit at the zip's root, so SHA256SUMS checks them where they land.
install(TARGETS korvane korvane-keys
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .)
# Every text file of the zip goes in with CR LF line ends, so that Notepad
# before Windows 10 (1809) shows it as lines; the repository keeps LF.
set(player_texts dist/Korvaneconfig.ini dist/README.txt LICENSE)
set(player_text_names Korvaneconfig.ini README.txt LICENSE.txt)
foreach(text name IN ZIP_LISTS player_texts player_text_names)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
  file(READ ${PROJECT_SOURCE_DIR}/${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${PROJECT_BINARY_DIR}/dist/${name} "${content}")
  install(FILES ${PROJECT_BINARY_DIR}/dist/${name} DESTINATION .)
endforeach()
# Last, so that it lists every file installed above.
install(SCRIPT cmake/WriteSha256Sums.cmake)

# Debian's python3 before any other on the path, so that two builds on one
# machine compress with one zlib.
find_program(KORVANE_PYTHON3 python3 HINTS /usr/bin)
if(NOT KORVANE_PYTHON3)
  message(FATAL_ERROR "python3 is missing: install the Debian package python3 (bash scripts/setup.sh release does)")
endif()
set(release_zip Korvane-${PROJECT_VERSION}-win64.zip)
set(release_stage ${PROJECT_BINARY_DIR}/release-files)

# The zip is made again only when a file it holds (or the way it is made)
# changed, and published in a folder of its own: the two files to put online.
add_custom_command(
  OUTPUT ${KORVANE_RELEASE_DIR}/${release_zip} ${KORVANE_RELEASE_DIR}/SHA256SUMS
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_stage}
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${release_stage}
  COMMAND ${KORVANE_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/reproducible_zip.py ${release_stage}
          ${PROJECT_BINARY_DIR}/${release_zip} ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -DZIP=${PROJECT_BINARY_DIR}/${release_zip} -DRELEASE_DIR=${KORVANE_RELEASE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/PublishRelease.cmake
  DEPENDS korvane korvane-keys ${PROJECT_SOURCE_DIR}/dist/Korvaneconfig.ini ${PROJECT_SOURCE_DIR}/dist/README.txt
          ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_CURRENT_LIST_DIR}/WriteSha256Sums.cmake
          ${CMAKE_CURRENT_LIST_DIR}/reproducible_zip.py ${CMAKE_CURRENT_LIST_DIR}/PublishRelease.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Making the release zip ${release_zip}")
add_custom_target(release ALL DEPENDS ${KORVANE_RELEASE_DIR}/${release_zip} ${KORVANE_RELEASE_DIR}/SHA256SUMS)

# What CI attests of the release, the zip and each file in it: beside the
# release folder, not in it, as it is not published.
add_custom_command(
  OUTPUT ${KORVANE_ATTEST_LIST}
  COMMAND ${CMAKE_COMMAND} -DZIP=${KORVANE_RELEASE_DIR}/${release_zip} -DLIST=${KORVANE_ATTEST_LIST}
          -P ${CMAKE_CURRENT_LIST_DIR}/WriteAttestList.cmake
  DEPENDS ${KORVANE_RELEASE_DIR}/${release_zip} ${CMAKE_CURRENT_LIST_DIR}/WriteAttestList.cmake
  COMMENT "Listing what the release attests")
add_custom_target(attest_list ALL DEPENDS ${KORVANE_ATTEST_LIST})
add_dependencies(attest_list release)
