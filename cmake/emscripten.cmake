# WebAssembly with Debian's emscripten (Debian: emscripten). Its cache of system libraries in
# /usr/share/emscripten is read-only for anyone but root, and emcc writes to the cache it uses, so
# each build has a copy of its own, named by EM_CACHE (the presets set it to build/emscripten-cache).
set(ZOF_EMSCRIPTEN_ROOT /usr/share/emscripten)
if(NOT EXISTS ${ZOF_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "No emscripten in ${ZOF_EMSCRIPTEN_ROOT} (Debian: emscripten).")
endif()
if(NOT DEFINED ENV{EM_CACHE})
  message(FATAL_ERROR "EM_CACHE names no folder for emscripten's cache: configure with a preset "
    "that sets it, such as wasm.")
endif()
if(NOT EXISTS $ENV{EM_CACHE}/sysroot)
  file(MAKE_DIRECTORY $ENV{EM_CACHE})
  file(COPY ${ZOF_EMSCRIPTEN_ROOT}/cache/ DESTINATION $ENV{EM_CACHE})
endif()
# Node 18 and later have a fetch of their own, which the loader of emscripten 3.1.6 then takes for
# a browser's and asks for the module by a file name that is no address.
find_program(ZOF_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOF_NODE} --no-experimental-fetch CACHE STRING
  "How the programs built here are run")
include(${ZOF_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
