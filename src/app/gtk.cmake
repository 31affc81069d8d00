# Linux: the resources become a table compiled into the program (os::ResourceBytes).
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/resources.cpp
  COMMAND embed_resources table ${CMAKE_CURRENT_BINARY_DIR}/resources.cpp
          TFORM1=${FORM_DEFINITION} MAINICON=${PROJECT1_ICON}
  DEPENDS embed_resources ${FORM_DEFINITION} ${PROJECT1_ICON}
  VERBATIM)
add_library(project1_resources STATIC ${CMAKE_CURRENT_BINARY_DIR}/resources.cpp)
target_link_libraries(project1_resources PUBLIC os)

add_executable(Project1 project1_gtk.cpp)
target_link_libraries(Project1 PRIVATE app ui_gtk project1_resources)
