# The browser build (emscripten): the libraries the native build finds on the system, made
# from what this machine has instead. Header-only libraries from the Debian packages come in
# through links in a folder of their own (adding /usr/include itself would bring the host's C
# headers in over emscripten's); Bullet is the WebAssembly build that scripts/web-bullet caches.
set(RECESS_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
  "where scripts/web-bullet keeps the WebAssembly build of Bullet")

set(host_headers "${PROJECT_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh web")
  endif()
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

# `stb` as the native build names it: headers only here (app/web compiles what is used).
foreach(target glm::glm nlohmann_json::nlohmann_json recess::host_headers stb)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")
endforeach()

set(bullet "${RECESS_WEB_DEPS}/bullet")
if(NOT EXISTS "${bullet}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no WebAssembly Bullet in ${bullet}: run scripts/web-bullet")
endif()
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${bullet}/include"
  INTERFACE_LINK_LIBRARIES
    "${bullet}/lib/libBulletDynamics.a;${bullet}/lib/libBulletCollision.a;${bullet}/lib/libLinearMath.a")

# The engine catches what a hook throws, so exceptions stay on everywhere.
add_compile_options(-fexceptions)
# clang 14 takes C++20 coroutines over libc++'s experimental header, and says it will stop.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
set(RECESS_DESKTOP OFF CACHE BOOL "" FORCE)
set(RECESS_TESTS OFF CACHE BOOL "" FORCE)
set(RECESS_BENCH OFF CACHE BOOL "" FORCE)
