# Layers: each library sees, on its include path, only its own folder and the layers it may use, so
# an include that points up or sideways fails to compile. Every project include is written from the
# repository's top ("engine/stage.hpp"); a library's include root is a folder of links to just those
# folders of the source tree.
function(hijaiyah_layer target)
  cmake_parse_arguments(L "" "" "SEES" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/include_roots/${target}")
  file(REMOVE_RECURSE "${root}")
  foreach(dir ${L_SEES})
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE "${root}")
endfunction()
