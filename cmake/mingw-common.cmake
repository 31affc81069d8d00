# What both mingw-w64 toolchains share. MINGW_TRIPLE is set by the including file.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Nothing but the system's own DLLs at run time: the compiler's runtimes, winpthreads and zlib
# go into the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The header names the oldest Windows that has every function the program imports: 6.0 (Vista,
# for GetTickCount64). Windows refuses to load a program whose header asks for a newer system,
# and gives one that asks for less than 6.0 the old, narrower frame metrics. The manifest's list
# (Windows 7 onwards) says which systems' behaviour the program expects; it does not stop a load.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--major-os-version=6,--minor-os-version=0"
       " -Wl,--major-subsystem-version=6,--minor-subsystem-version=0")
set(ZLIB_USE_STATIC_LIBS ON)
# Tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
