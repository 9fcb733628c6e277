# Fails when a source of src/frontend/ holds, as a string literal, a name of the game's content: a
# tag, a scene's name or an object's name that the game folders give (gathered from their sources),
# or the name of a material a game component names. The front end draws from component data (a
# pickup's PickupLook, an image's Sprite, the render settings' sky, a scene's role), so a literal
# like "dimond" or "MainMenu" there means it went back to knowing the game by name. Compared without
# case, as the literal may be matched against a lowered name.
#   cmake -DSRC_DIR=src -P frontend_names.cmake
# PLANT_INTO=frontend/FILE with PLANT_TEXT=TEXT reads the tree as if that file also held TEXT (the
# check's own tests).
cmake_minimum_required(VERSION 3.25)
get_filename_component(SRC_DIR "${SRC_DIR}" ABSOLUTE)

# The string literals of a C++ text, comments left out, each without its quotes and lowered.
function(literals_of text out)
  string(REPLACE ";" "<semicolon>" text "${text}")
  # Block comments, then line comments (a "//" after a colon is a URL inside a literal).
  string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" " " text "${text}")
  string(REGEX REPLACE "(^|[^:\"])//[^\n]*" "\\1" text "${text}")
  # Character literals ('"' would turn every string after it inside out).
  string(REGEX REPLACE "'([^'\\\\\n]|\\\\.)'" "' '" text "${text}")
  string(REGEX MATCHALL "\"([^\"\\\\\n]|\\\\.)*\"" found "${text}")
  set(result "")
  foreach(lit IN LISTS found)
    string(LENGTH "${lit}" n)
    math(EXPR n "${n} - 2")
    string(SUBSTRING "${lit}" 1 ${n} inner)
    string(TOLOWER "${inner}" inner)
    string(REPLACE "[" "<open>" inner "${inner}")
    string(REPLACE "]" "<close>" inner "${inner}")
    list(APPEND result "${inner}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The names the game folders give to their tags, scenes, objects and materials.
set(names "")
set(game_folders state ads menu session bus scenes app)
foreach(folder IN LISTS game_folders)
  file(GLOB_RECURSE files "${SRC_DIR}/${folder}/*.cpp" "${SRC_DIR}/${folder}/*.h")
  foreach(f IN LISTS files)
    file(READ "${f}" text)
    # Semicolons and brackets would cut or join CMake's lists.
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "<" text "${text}")
    string(REPLACE "]" ">" text "${text}")
    # SetTag("x"), CompareTag("x"), tag == "x", RegisterScene("x"), LoadScene("x"), CreateObject("x")
    string(REGEX MATCHALL "(SetTag|CompareTag|RegisterScene|LoadScene|LoadSceneAsync|CreateObject)\\(\"[^\"]+\""
                          calls "${text}")
    string(REGEX MATCHALL "tag\\(\\) *== *\"[^\"]+\"|tag *== *\"[^\"]+\"" compares "${text}")
    # Tags a level file may give: r.Tag(obj, where, {"pick", "pick2", "drop"})
    string(REGEX MATCHALL "Tag\\([^()]*\\{ *\"[^}]*\\}" tag_lists "${text}")
    # A component's material names: std::string mat1 = "Night";
    string(REGEX MATCHALL "std::string mat[A-Za-z0-9_]* = \"[^\"]+\"" materials "${text}")
    foreach(m IN LISTS calls compares tag_lists materials)
      string(REGEX MATCHALL "\"[^\"]+\"" quoted "${m}")
      foreach(q IN LISTS quoted)
        string(REPLACE "\"" "" q "${q}")
        # "RoadLight[" + index: the name is what comes before the index.
        string(REGEX REPLACE "<.*" "" q "${q}")
        string(TOLOWER "${q}" q)
        if(NOT q STREQUAL "")
          list(APPEND names "${q}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
# Sanity: the gathering must find the game's tags, else the check would pass on anything.
foreach(must IN ITEMS dimond mainmenu player night)
  if(NOT must IN_LIST names)
    message(FATAL_ERROR "gathered no '${must}' from the game folders: the check's patterns no longer match the builders")
  endif()
endforeach()

file(GLOB_RECURSE frontend RELATIVE "${SRC_DIR}" "${SRC_DIR}/frontend/*.cpp" "${SRC_DIR}/frontend/*.h")
set(bad "")
function(check_text rel var)
  literals_of("${${var}}" lits)
  foreach(l IN LISTS lits)
    if(l IN_LIST names)
      list(APPEND bad "src/${rel} holds \"${l}\", a name of the game's content")
    endif()
  endforeach()
  set(bad "${bad}" PARENT_SCOPE)
endfunction()
foreach(rel IN LISTS frontend)
  file(READ "${SRC_DIR}/${rel}" source)
  check_text("${rel}" source)
endforeach()
if(PLANT_INTO)
  check_text("${PLANT_INTO}" PLANT_TEXT)
endif()
if(bad)
  list(REMOVE_DUPLICATES bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "the front end knows the game by name (give the component the data it needs instead):\n  ${text}")
endif()
