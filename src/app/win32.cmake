# Windows: the resources live in the executable's resource section, compiled from Project1.rc;
# the manifest asks for common controls 6 and runs the program as the user who started it.
set(PROJECT1_DEFINITION_RC ${FORM_DEFINITION})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Project1.rc.in ${CMAKE_CURRENT_BINARY_DIR}/Project1.rc
               @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/Project1.rc PROPERTIES
  OBJECT_DEPENDS "${FORM_DEFINITION};${PROJECT1_ICON};${PROJECT1_ART_DIR}/acSHDA.png;${PROJECT1_ART_DIR}/acSHDI.png;${CMAKE_CURRENT_SOURCE_DIR}/Project1.manifest")
# An object library, so the resources reach every program that links it (tests included).
add_library(project1_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/Project1.rc)
add_custom_target(app_definition DEPENDS ${FORM_DEFINITION})
add_dependencies(project1_resources app_definition shadow_art)

add_executable(Project1 WIN32 project1_win32.cpp)
target_link_libraries(Project1 PRIVATE app ui_win32 project1_resources)
# Its helper for the hosts file comes with it.
add_dependencies(Project1 project1-hosts-helper)

# What a Windows user downloads (`make windows-package`): the executable beside the sample page,
# the sample list and a note on what the program does, in a zip that is the same bytes at every
# build of a commit. The x86_64 build makes its twin of the same layout, which the tests unpack
# and run under Wine.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PROJECT1_PACKAGE ${CMAKE_BINARY_DIR}/Project1-win32.zip)
else()
  set(PROJECT1_PACKAGE ${CMAKE_BINARY_DIR}/Project1-win64.zip)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${PROJECT1_PACKAGE}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py
          ${PROJECT1_PACKAGE} ${PROJECT_SOURCE_DIR}
          Project1.exe=$<TARGET_FILE:Project1>
          project1-hosts-helper.exe=$<TARGET_FILE:project1-hosts-helper>
          index.html=${PROJECT_SOURCE_DIR}/samples/index.html
          about.html=${PROJECT_SOURCE_DIR}/samples/about.html
          lines:hosts.ini=${PROJECT_SOURCE_DIR}/samples/hosts.ini
          text:README.txt=${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
  DEPENDS Project1 project1-hosts-helper ${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py
          ${PROJECT_SOURCE_DIR}/samples/index.html ${PROJECT_SOURCE_DIR}/samples/about.html
          ${PROJECT_SOURCE_DIR}/samples/hosts.ini ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
  VERBATIM)
add_custom_target(windows_package ALL DEPENDS ${PROJECT1_PACKAGE})
set_property(TARGET windows_package PROPERTY PACKAGE_FILE ${PROJECT1_PACKAGE})
