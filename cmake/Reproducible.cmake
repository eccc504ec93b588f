# The Windows files players download must rebuild byte for byte from the same
# sources with the same toolchain, in any folder and at any time, so that
# anyone can compare checksums. What would differ otherwise, and the cure:
# - the PE headers' link time stamps (file header, export directory): not written;
# - the build folder, through __FILE__ and the symbols' file names: mapped away;
# - dates, owners and modes in static archives: written as zeros (ar's D);
# - symbols of the link, which name objects and folders: stripped in release builds.
# The host's import library is made in its own folder under a relative name,
# since dlltool names its members and symbols after the output path
# (src/CMakeLists.txt).
if(MINGW)
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
  add_link_options(-Wl,--no-insert-timestamp "$<$<CONFIG:Release,MinSizeRel>:-s>")
  set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endif()
