# Cross build for 64-bit Windows with Debian's mingw-w64: Zof.scr and the programs the tests run
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOF_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOF_MINGW_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${ZOF_MINGW_TARGET}-g++)
set(CMAKE_RC_COMPILER ${ZOF_MINGW_TARGET}-windres)

# Headers and libraries come from the Windows sysroot only; build tools still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZOF_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A Windows machine (or a fresh Wine prefix) has no mingw runtime DLLs, so every program carries
# its C and C++ runtime inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
