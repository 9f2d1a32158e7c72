# The web build (emcmake cmake): the same engine and game sources as the native build, with
# SDL2, Bullet and zlib built for the web by tools/web.sh into TRACKSHOT_WEB_DEPS, WebGL 2 through
# SDL, and no Recast. The output folder `site/` holds everything a static server needs.

set(TRACKSHOT_WEB_DEPS "" CACHE PATH "Where tools/web.sh installed SDL2, Bullet and zlib for the web")
set(TRACKSHOT_WEB_NAV "" CACHE PATH "Where tools/web.sh baked the levels' navigation meshes")
if(NOT EXISTS "${TRACKSHOT_WEB_NAV}")
  message(FATAL_ERROR "TRACKSHOT_WEB_NAV='${TRACKSHOT_WEB_NAV}' holds no baked navigation meshes: run tools/web.sh")
endif()
foreach(lib SDL2 BulletDynamics z)
  if(NOT EXISTS "${TRACKSHOT_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "TRACKSHOT_WEB_DEPS='${TRACKSHOT_WEB_DEPS}' lacks lib${lib}.a for the web: run tools/web.sh")
  endif()
endforeach()

# The header-only libraries come from Debian's -dev packages; only their own folders are put
# on the include path, not the host's /usr/include.
set(HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
foreach(lib nlohmann glm stb CLI)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: install tools/web-packages.txt")
  endif()
  file(MAKE_DIRECTORY ${HOST_INCLUDE})
  file(CREATE_LINK /usr/include/${lib} ${HOST_INCLUDE}/${lib} SYMBOLIC)
endforeach()
# The glTF reader is one header beside them.
if(NOT EXISTS /usr/include/tiny_gltf.h)
  message(FATAL_ERROR "/usr/include/tiny_gltf.h is missing: install tools/web-packages.txt")
endif()
file(CREATE_LINK /usr/include/tiny_gltf.h ${HOST_INCLUDE}/tiny_gltf.h SYMBOLIC)

# WebAssembly's own exceptions: a call that may throw costs nothing extra until it throws, where
# this Emscripten's JavaScript exceptions (-fexceptions) send every such call out through a
# JavaScript invoke_ wrapper and back. Their cleanups also run for the browser loop's "unwind",
# which leaves main so that the page's frames can run; the app keeps its run in static storage
# for that (app/game_main.cpp, docs/web.md).
set(TRACKSHOT_WEB_FLAGS "-fwasm-exceptions" CACHE STRING "Compile and link flags of the web build")
separate_arguments(WEB_FLAGS UNIX_COMMAND "${TRACKSHOT_WEB_FLAGS}")
# The <coroutine> shim maps onto the experimental names, which this clang warns about.
add_compile_options(${WEB_FLAGS} -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)
add_link_options(${WEB_FLAGS})

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/nav/nav_mesh.cpp)
# The workbench is a desktop tool: Dear ImGui is not built for the web.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/platform/dev/")
add_library(trackshot_platform STATIC ${PLATFORM_SOURCES})
# The shim folder comes first: it supplies <coroutine> to this libc++.
target_include_directories(trackshot_platform BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/platform/web/shim)
target_include_directories(trackshot_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(trackshot_platform SYSTEM PRIVATE
  ${TRACKSHOT_WEB_DEPS}/include ${TRACKSHOT_WEB_DEPS}/include/SDL2 ${TRACKSHOT_WEB_DEPS}/include/bullet)
target_compile_definitions(trackshot_platform PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
target_include_directories(trackshot_platform SYSTEM PUBLIC ${HOST_INCLUDE})
target_link_libraries(trackshot_platform PRIVATE ${TRACKSHOT_WEB_DEPS}/lib/libSDL2.a
  ${TRACKSHOT_WEB_DEPS}/lib/libBulletDynamics.a ${TRACKSHOT_WEB_DEPS}/lib/libBulletCollision.a
  ${TRACKSHOT_WEB_DEPS}/lib/libLinearMath.a ${TRACKSHOT_WEB_DEPS}/lib/libz.a)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  core/*.cpp player/*.cpp enemies/*.cpp modes/*.cpp minigames/*.cpp props/*.cpp ads/*.cpp app/*.cpp)
list(REMOVE_ITEM GAME_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
add_library(trackshot_game STATIC ${GAME_SOURCES})
target_link_libraries(trackshot_game PUBLIC trackshot_platform)

set(SITE ${CMAKE_BINARY_DIR}/site)
add_executable(trackshot app/main.cpp)
set_target_properties(trackshot PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SITE})
target_link_libraries(trackshot PRIVATE trackshot_game)
target_link_options(trackshot PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_trackshot_automation']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/web_audio.js"
  # The packed game data is the asset root of the page's current folder, /.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TRACKSHOT_WEB_NAV}@/assets/nav"
  # The UI font, at the path the desktop reads it from (Debian's fonts-dejavu-core).
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
file(GLOB_RECURSE GAME_DATA CONFIGURE_DEPENDS scenes/* assets/* ${TRACKSHOT_WEB_NAV}/*.json)
set_property(TARGET trackshot APPEND PROPERTY LINK_DEPENDS ${GAME_DATA} ${CMAKE_SOURCE_DIR}/platform/web/web_audio.js)

# The shell page and what makes it installable, beside the build, and the stamp that names the
# offline cache.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB WEB_PAGE CONFIGURE_DEPENDS web/*)
add_custom_target(trackshot_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE} ${SITE}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web_icons.py ${SITE}
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE} -P ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
  DEPENDS ${WEB_PAGE} trackshot)
