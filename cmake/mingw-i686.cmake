# Cross build for 32-bit Windows with mingw-w64 (POSIX thread model, so the C++ runtime has
# std::thread and std::mutex; winpthreads is linked in statically with the rest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Up to 4 GiB of address space on a 64-bit Windows instead of 2 (the x86_64 linker sets its own
# flag by default).
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
