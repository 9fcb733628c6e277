# Fails when an #include of the source tree goes against the layer table (cmake/layers.cmake): a
# folder includes one that it does not name, names one that it includes nothing of, or the table
# names a folder that comes later (a cycle). A file belongs to the longest folder of the table that
# holds it (app/window/x.cpp is app/window's, not app's); files in no folder (main.cpp) are free.
#   cmake -DSRC_DIR=src -DTABLE=cmake/layers.cmake -P include_layers.cmake
# PLANT_INTO=FOLDER/FILE with PLANT_INCLUDE=PATH reads the tree as if that file also included PATH
# (the check's own tests plant a backwards include this way without touching the tree).
cmake_minimum_required(VERSION 3.25)
get_filename_component(SRC_DIR "${SRC_DIR}" ABSOLUTE)
include(${TABLE})
set(bad "")

# The table: each folder names only folders before it.
set(index 0)
foreach(layer IN LISTS BUSGAME_LAYERS)
  foreach(used IN LISTS BUSGAME_USES_${layer})
    list(FIND BUSGAME_LAYERS "${used}" at)
    if(at LESS 0)
      list(APPEND bad "the table: ${layer} names ${used}, which is no folder of BUSGAME_LAYERS")
    elseif(NOT at LESS index)
      list(APPEND bad "the table: ${layer} names ${used}, which does not come before it (a cycle)")
    endif()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

# The folder of the table that holds a path (the longest that is a prefix), or "".
function(layer_of path out)
  set(best "")
  foreach(layer IN LISTS BUSGAME_LAYERS)
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    string(LENGTH "${best}" m)
    if(head STREQUAL "${layer}/" AND n GREATER m)
      set(best "${layer}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Checks one include of `file` (relative to SRC_DIR, in `layer`) and records the folder it uses.
macro(check_include file layer target)
  layer_of("${target}" to)
  if(to AND NOT to STREQUAL layer)
    if(to IN_LIST BUSGAME_USES_${layer})
      list(APPEND used_${layer} "${to}")
    else()
      string(REPLACE ";" ", " may "${BUSGAME_USES_${layer}}")
      if(NOT may)
        set(may "itself")
      endif()
      list(APPEND bad "src/${file} includes \"${target}\" (${to}), but ${layer} may include only ${may}")
    endif()
  endif()
endmacro()

file(GLOB_RECURSE files RELATIVE ${SRC_DIR} ${SRC_DIR}/*.h ${SRC_DIR}/*.cpp)
foreach(file IN LISTS files)
  layer_of("${file}" layer)
  if(NOT layer)
    continue()
  endif()
  file(STRINGS ${SRC_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      check_include("${file}" "${layer}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
if(PLANT_INTO)
  layer_of("${PLANT_INTO}" layer)
  check_include("${PLANT_INTO}" "${layer}" "${PLANT_INCLUDE}")
endif()

# Every folder named is included somewhere: the table says exactly what each folder includes.
foreach(layer IN LISTS BUSGAME_LAYERS)
  foreach(used IN LISTS BUSGAME_USES_${layer})
    if(NOT used IN_LIST used_${layer})
      list(APPEND bad "the table: ${layer} names ${used}, but nothing in src/${layer} includes it")
    endif()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "includes against the layers of ${TABLE}:\n  ${text}")
endif()
