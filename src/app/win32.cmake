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
