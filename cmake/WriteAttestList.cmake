# cmake -DZIP=... -DLIST=... -P WriteAttestList.cmake
# Writes LIST in the form of SHA256SUMS: the zip's checksum, then that of each
# file in it, sorted by name. These are the subjects of the release's signed
# build provenance, so a player can verify any one file on its own.
get_filename_component(zip_name ${ZIP} NAME)
get_filename_component(list_dir ${LIST} DIRECTORY)
set(unpacked ${list_dir}/unpacked)
file(REMOVE_RECURSE ${list_dir})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${unpacked})
file(SHA256 ${ZIP} hash)
set(sums "${hash}  ${zip_name}\n")
file(GLOB names RELATIVE ${unpacked} ${unpacked}/*)
list(SORT names)
foreach(name IN LISTS names)
  file(SHA256 ${unpacked}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(REMOVE_RECURSE ${unpacked})
file(WRITE ${LIST} "${sums}")
message(STATUS "Attested: ${LIST}")
