# Each layer of src/ is one target, and a target sees only the headers of the layers it links:
# `project1_layer(target folder [header...])` puts `#include "folder/..."` in reach of whoever
# links `target` through a folder of links in the build tree, instead of one path to all of src/.
# With headers named, only those are offered (the toolkit interface in ui/ lies beside the
# backends' folders, which it must not offer). tests/layers/check_layers.py checks the same arrows
# over the sources, for the headers of a layer's own folder too.
function(project1_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(ARGN)
    file(MAKE_DIRECTORY ${link})
    foreach(header ${ARGN})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${link}/${header} SYMBOLIC)
    endforeach()
  elseif(NOT EXISTS ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
