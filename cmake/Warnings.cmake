# Warnings as errors for the project's own code; third-party code (GoogleTest,
# Google Benchmark) comes in as system headers and is not held to them.
#
# Beyond -Wall -Wextra -Wpedantic: the plugin handles 32-bit handles, key codes,
# tick counts and floats side by side, so every narrowing or sign-changing
# conversion must be spelled out (-Wconversion -Wsign-conversion
# -Wdouble-promotion); -Wshadow and -Wold-style-cast keep casts and names easy
# to follow; GameHost is an interface, so -Wnon-virtual-dtor and
# -Woverloaded-virtual catch a mis-declared override. The same list works for
# g++, MinGW-w64 g++ and clang.
function(korvane_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /permissive-)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic
      -Wconversion -Wsign-conversion -Wdouble-promotion
      -Wshadow -Wold-style-cast -Wcast-qual
      -Wnon-virtual-dtor -Woverloaded-virtual
      -Wformat=2 -Wimplicit-fallthrough
      -Werror)
  endif()
endfunction()
