# The browser build: the game linked for the web, with its assets packed beside it, into
# COOPDASH_WEB_SITE (index.html, coopdash.js, coopdash.wasm, coopdash.data): a folder any static
# web server can serve. tools/web/build.sh configures it with the libraries it built.

set(COOPDASH_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the browser build puts the site")

# The static builds of SDL2_image and SDL2_mixer name their targets ...-static only.
foreach(library SDL2_image SDL2_mixer)
    if(NOT TARGET ${library}::${library})
        add_library(${library}::${library} INTERFACE IMPORTED)
        set_target_properties(${library}::${library} PROPERTIES
            INTERFACE_LINK_LIBRARIES ${library}::${library}-static)
    endif()
endforeach()

add_executable(coopdash_web src/main_web.cpp)
target_link_libraries(coopdash_web PRIVATE coopdash_game)
target_compile_options(coopdash_web PRIVATE ${COOPDASH_WARNINGS})
set_target_properties(coopdash_web PROPERTIES
    OUTPUT_NAME coopdash
    RUNTIME_OUTPUT_DIRECTORY ${COOPDASH_WEB_SITE})

# The quotes and dollar signs of this list survive only in a response file. SDL's audio calls
# both functions from JavaScript that the linker cannot see.
set(COOPDASH_WEB_LIBRARY_FUNCS ${PROJECT_BINARY_DIR}/web-library-funcs.rsp)
file(WRITE ${COOPDASH_WEB_LIBRARY_FUNCS}
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
file(GLOB_RECURSE COOPDASH_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
target_link_options(coopdash_web PRIVATE
    "@${COOPDASH_WEB_LIBRARY_FUNCS}"
    -sENVIRONMENT=web
    -sUSE_SDL=0
    -sEXPORTED_RUNTIME_METHODS=FS
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0
    -lidbfs.js
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
# A changed asset packs the data file again.
set_property(TARGET coopdash_web APPEND PROPERTY LINK_DEPENDS ${COOPDASH_WEB_ASSETS})

add_custom_command(OUTPUT ${COOPDASH_WEB_SITE}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html
        ${COOPDASH_WEB_SITE}/index.html
    DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html)
add_custom_target(coopdash_site ALL DEPENDS coopdash_web ${COOPDASH_WEB_SITE}/index.html)
