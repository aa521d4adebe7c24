# Warnings for our own code and for the tests. Warnings become errors only with RECESS_WERROR
# (CI turns it on): a newer compiler that warns about something new must not break a newcomer's
# first build.
option(RECESS_WERROR "Treat warnings in our own code as errors" OFF)

function(recess_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-missing-field-initializers)
  if(RECESS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 at -O3 reports overlapping copies inside std::string that cannot happen (a known
  # false positive of its restrict analysis).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Tests build with the same warnings, never as errors: GoogleTest's typed tests warn falsely
# under g++ 12 in C++20.
function(recess_test_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Collects the sources of a module folder; new files are picked up on the next build.
function(recess_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  if(NOT all)
    # A module with nothing in it yet still makes a library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/empty_module.cpp)
    file(WRITE ${empty} "namespace recess { void empty_module_${out}() {} }\n")
    list(APPEND all ${empty})
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
