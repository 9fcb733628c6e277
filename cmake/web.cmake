# The browser build (emcmake): the libraries come from BUSGAME_WEB_DEPS, built by scripts/web from
# Debian's source packages; the header-only ones are copied there from the Debian packages.
set(BUSGAME_WEB_DEPS "" CACHE PATH "Dependencies built for the browser by scripts/web")
if(NOT EXISTS "${BUSGAME_WEB_DEPS}/.done")
  message(FATAL_ERROR "BUSGAME_WEB_DEPS (${BUSGAME_WEB_DEPS}) holds no built dependencies: run scripts/web build")
endif()
set(_web "${BUSGAME_WEB_DEPS}")
list(APPEND CMAKE_FIND_ROOT_PATH "${_web}")

# Exceptions as wasm instructions; the game's code never uses threads in the browser.
add_compile_options(-fwasm-exceptions)
# clang 14 finds coroutines only in std::experimental (see platform/coroutine.h) and says so everywhere.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

function(_web_lib target kind)
  add_library(${target} ${kind} IMPORTED GLOBAL)
  if(ARGN)
    set_target_properties(${target} PROPERTIES ${ARGN})
  endif()
endfunction()
_web_lib(nlohmann_json::nlohmann_json INTERFACE INTERFACE_INCLUDE_DIRECTORIES "${_web}/include")
_web_lib(glm::glm INTERFACE INTERFACE_INCLUDE_DIRECTORIES "${_web}/include")
_web_lib(Threads::Threads INTERFACE)
_web_lib(box2d::box2d STATIC IMPORTED_LOCATION "${_web}/lib/libbox2d.a" INTERFACE_INCLUDE_DIRECTORIES "${_web}/include")
_web_lib(web_sdl2 STATIC IMPORTED_LOCATION "${_web}/lib/libSDL2.a"
         INTERFACE_INCLUDE_DIRECTORIES "${_web}/include/SDL2")
_web_lib(web_imgui STATIC IMPORTED_LOCATION "${_web}/lib/libimgui.a"
         INTERFACE_INCLUDE_DIRECTORIES "${_web}/include/imgui" INTERFACE_LINK_LIBRARIES web_sdl2)
_web_lib(web_png STATIC IMPORTED_LOCATION "${_web}/lib/libpng.a" INTERFACE_INCLUDE_DIRECTORIES "${_web}/include"
         INTERFACE_LINK_LIBRARIES "${_web}/lib/libz.a")
_web_lib(GTest::gtest STATIC IMPORTED_LOCATION "${_web}/lib/libgtest.a" INTERFACE_INCLUDE_DIRECTORIES "${_web}/include")
_web_lib(GTest::gmock STATIC IMPORTED_LOCATION "${_web}/lib/libgmock.a" INTERFACE_INCLUDE_DIRECTORIES "${_web}/include"
         INTERFACE_LINK_LIBRARIES GTest::gtest)
_web_lib(GTest::gtest_main STATIC IMPORTED_LOCATION "${_web}/lib/libgtest_main.a" INTERFACE_LINK_LIBRARIES GTest::gtest)
set(GTest_FOUND TRUE)

# Options of every program linked for the browser or node.
set(BUSGAME_WEB_LINK_COMMON -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

# The page: the game as index.html (+ .js, .wasm, .data with the game's data and its font).
set(BUSGAME_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
function(busgame_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html")
  set(shell ${CMAKE_SOURCE_DIR}/web/shell.html)
  target_link_options(${target} PRIVATE ${BUSGAME_WEB_LINK_COMMON}
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3 -sMINIFY_HTML=0 -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=['_main','_busgame_console','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','FS','UTF8ToString']"
    -lidbfs.js "SHELL:--shell-file ${shell}" "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library_busgame.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${BUSGAME_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shell} ${CMAKE_SOURCE_DIR}/web/library_busgame.js)

  # The installable site around it: icons drawn from the launcher icon, the manifest, the sizes and the
  # version written into the page, the service worker with the list of the site's files.
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(icons ${dir}/icon-192.png ${dir}/icon-512.png ${dir}/icon-maskable-512.png ${dir}/apple-touch-icon.png)
  add_custom_command(OUTPUT ${icons}
    COMMAND sh ${web}/icons.sh ${CMAKE_SOURCE_DIR}/dist/busgame.svg ${dir}
    DEPENDS ${web}/icons.sh ${CMAKE_SOURCE_DIR}/dist/busgame.svg
    COMMENT "Drawing the web app's icons" VERBATIM)
  add_custom_command(OUTPUT ${dir}/sw.js ${dir}/manifest.webmanifest ${dir}/site-files.txt
    COMMAND node ${web}/site.mjs ${dir} --id-from ${CMAKE_BINARY_DIR}/generated/build_id.h
    DEPENDS ${target} ${icons} ${web}/site.mjs ${web}/sw.js ${web}/manifest.webmanifest
            ${CMAKE_BINARY_DIR}/generated/build_id.h
    COMMENT "Making the page an installable site" VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${dir}/sw.js)
endfunction()

# A unit-test program under node: the real file system (data files, temporary directories), every
# test of the program in one run. Tests that cannot run there are skipped by name.
# They fork (a kill at any moment), redirect the process's standard error, make named pipes, lock
# files or cap a file's size, none of which node lets a program do.
set(BUSGAME_WEB_SKIPPED_TESTS FileStoreKill.* RunAppTest.WithoutAWindowInTheBuildItPointsAtHeadless
    DataFileOnDisk.ReadsRegularFilesOnlyWithoutBlockingAndUpToALimit
    FileStoreNotAFile.PipesDirectoriesAndDevicesAreLeftAloneWithoutWaiting FileStoreLock.* Things/TemporaryInTheWay.*
    AnalyticsFile.ALineThatDoesNotFitIsCutBackOffInsteadOfLeftHalfWritten AnalyticsFile.APipeInPlaceOfTheFileIsAnErrorNotAWait)
function(busgame_web_test target)
  target_link_options(${target} PRIVATE ${BUSGAME_WEB_LINK_COMMON} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  set(filter "*")
  if(BUSGAME_WEB_SKIPPED_TESTS)
    string(REPLACE ";" ":" skipped "${BUSGAME_WEB_SKIPPED_TESTS}")
    set(filter "*:-${skipped}")
  endif()
  add_test(NAME ${target} COMMAND node --no-experimental-fetch --stack-size=4000 $<TARGET_FILE:${target}> --gtest_filter=${filter}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "BUSGAME_TEST_BIN=${CMAKE_BINARY_DIR}" TIMEOUT 1500)
endfunction()
