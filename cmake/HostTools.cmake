# In a cross build the generators are built and run natively first, in a build of their own under
# host/, which also draws the art; the target build only embeds what they made.
include(ExternalProject)
set(HOST_BUILD_DIR ${CMAKE_BINARY_DIR}/host)
set(PROJECT1_ART_DIR ${HOST_BUILD_DIR}/art CACHE INTERNAL "")
set(PROJECT1_ICON ${PROJECT1_ART_DIR}/Project1.ico CACHE INTERNAL "")
set(embed_tool ${HOST_BUILD_DIR}/tools/embed/embed_resources)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${HOST_BUILD_DIR}
  CMAKE_ARGS -DPROJECT1_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  # The host compiler, whatever the cross build was told.
  CMAKE_CACHE_ARGS -DCMAKE_C_COMPILER:STRING=cc -DCMAKE_CXX_COMPILER:STRING=c++
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${embed_tool} ${PROJECT1_ICON} ${PROJECT1_ART_DIR}/MacMetal.asz
                   ${PROJECT1_ART_DIR}/acSHDA.png ${PROJECT1_ART_DIR}/acSHDI.png)

add_executable(embed_resources IMPORTED GLOBAL)
set_property(TARGET embed_resources PROPERTY IMPORTED_LOCATION ${embed_tool})
add_custom_target(icon_art DEPENDS host_tools)
add_custom_target(skin_art DEPENDS host_tools)
add_custom_target(shadow_art DEPENDS host_tools)
set_property(TARGET skin_art PROPERTY SKIN_FILE ${PROJECT1_ART_DIR}/MacMetal.asz)
