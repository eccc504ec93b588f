# cmake -DZIP=... -DRELEASE_DIR=... -P PublishRelease.cmake
# Leaves in RELEASE_DIR the zip and SHA256SUMS, its checksum in the form that
# `sha256sum -c SHA256SUMS` checks, and nothing else.
get_filename_component(name ${ZIP} NAME)
if(NOT EXISTS ${ZIP})
  message(FATAL_ERROR "the package build left no ${ZIP}")
endif()
file(REMOVE_RECURSE ${RELEASE_DIR})
file(MAKE_DIRECTORY ${RELEASE_DIR})
file(COPY ${ZIP} DESTINATION ${RELEASE_DIR})
file(SHA256 ${ZIP} hash)
file(WRITE ${RELEASE_DIR}/SHA256SUMS "${hash}  ${name}\n")
message(STATUS "Release: ${RELEASE_DIR}/${name} and ${RELEASE_DIR}/SHA256SUMS")
