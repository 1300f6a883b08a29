# The browser build, included from the top-level CMakeLists.txt when the
# compiler is Emscripten's. The page needs no PNG writer (pictures are the
# canvas's), so the core is built without it and without libpng.
list(FILTER core_sources EXCLUDE REGEX "/src/kit/K_png\\.cpp$")
add_library(tidemere_core STATIC ${core_sources})
target_include_directories(tidemere_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The host's toml++ headers through a folder of their own: the host's include
# folder as a whole would bring its C library's headers into the browser build.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/toml-include)
file(CREATE_LINK ${TOMLPLUSPLUS_INCLUDE_DIR}/toml++ ${CMAKE_BINARY_DIR}/toml-include/toml++ SYMBOLIC)
target_include_directories(tidemere_core SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/toml-include)
file(GLOB host_rule_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/host_*.cpp)
add_library(tidemere_host_rules STATIC ${host_rule_sources})
target_link_libraries(tidemere_host_rules PUBLIC tidemere_core)

# The memory grows with the pool's files and the back buffer of a large page.
set(web_link_options -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)

# The page's module: tidemere.js and tidemere.wasm, driven by web/host.js.
add_executable(tidemere-web ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
set_target_properties(tidemere-web PROPERTIES OUTPUT_NAME tidemere SUFFIX .js)
target_link_libraries(tidemere-web PRIVATE tidemere_core tidemere_host_rules)
target_compile_definitions(tidemere-web PRIVATE TIDEMERE_VERSION="${PROJECT_VERSION}")
target_link_options(tidemere-web PRIVATE ${web_link_options} -sMODULARIZE=1 -sEXPORT_NAME=createTidemere
  -sENVIRONMENT=web -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,HEAPU8,ccall,UTF8ToString)

# The pinned pool hashes computed by the WebAssembly build: run under Node.js.
add_executable(web_pool_hashes ${CMAKE_SOURCE_DIR}/tests/web/pool_hashes.cpp)
target_include_directories(web_pool_hashes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(web_pool_hashes PRIVATE tidemere_core)
target_link_options(web_pool_hashes PRIVATE ${web_link_options} -sENVIRONMENT=node -sEXIT_RUNTIME=1)
