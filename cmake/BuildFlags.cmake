# Flags every target of a build gets: Debian's hardening for the Linux executables (the hosts
# helper runs as root), and what makes two builds of one commit identical byte for byte.

# Linux: what dpkg-buildflags gives a Debian package (PIE, stack protector, fortified libc calls,
# full RELRO with immediate binding). The fuzz build has sanitizers of its own instead.
if(NOT WIN32 AND NOT PROJECT1_FUZZ)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
                      -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    # Control-flow protection (IBT, shadow stacks), which hardening-check asks for on x86.
    add_compile_options(-fcf-protection)
  endif()
  # Fortified calls need the optimiser: not in Debug, nor in a build given no type.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro,-z,now)
endif()

# `make sanitize`: AddressSanitizer and UndefinedBehaviorSanitizer in everything built.
option(PROJECT1_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(PROJECT1_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# No link time in a Windows executable's header: it would make every build of it differ.
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# Windows: what the Linux build has, where mingw-w64 has it. The stack protector (the linker
# brings its static libssp along), terminal-server aware (no compatibility shims under Remote
# Desktop); the linker makes every image relocatable at a random base with a non-executable
# stack and heap by default. Fortified calls only where the headers of this mingw-w64 implement
# them. The image version in the header is the version resource's major and minor number: CMake
# fills it from a target's VERSION, which would also put the version into an executable's file
# name, so the link rule gets the project's numbers instead.
if(WIN32 AND NOT PROJECT1_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-fstack-protector-strong LINKER:--tsaware)
  foreach(language C CXX)
    string(REPLACE "<TARGET_VERSION_MAJOR>" "${PROJECT_VERSION_MAJOR}"
                   CMAKE_${language}_LINK_EXECUTABLE "${CMAKE_${language}_LINK_EXECUTABLE}")
    string(REPLACE "<TARGET_VERSION_MINOR>" "${PROJECT_VERSION_MINOR}"
                   CMAKE_${language}_LINK_EXECUTABLE "${CMAKE_${language}_LINK_EXECUTABLE}")
  endforeach()
  include(CheckSymbolExists)
  set(CMAKE_REQUIRED_DEFINITIONS -D_FORTIFY_SOURCE=2)
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_symbol_exists(__MINGW_FORTIFY_LEVEL "string.h" PROJECT1_MINGW_FORTIFY)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  unset(CMAKE_REQUIRED_FLAGS)
  if(PROJECT1_MINGW_FORTIFY)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
endif()

# A release build names no folder of the machine it was built on: the sources and the build
# folder are "." in debug information, __FILE__ and assertions (`make release` turns this on).
option(PROJECT1_REPRODUCIBLE "Map the source and build folders to . in what the compiler writes"
       OFF)
if(PROJECT1_REPRODUCIBLE)
  # GCC tries the maps given last first: the build folder, often inside the sources, before them.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
