# The browser build: the game linked for the web, with the title's assets packed beside it,
# made into COOPDASH_WEB_SITE by tools/web/package.py (index.html, the game's files under hashed
# names, the late files' stream with every other asset, the page's script, manifest, icons and
# offline worker): a folder any static web server can serve. tools/web/build.sh configures it
# with the libraries it built.

set(COOPDASH_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the browser build puts the site")

# The static builds of SDL2_image and SDL2_mixer name their targets ...-static only.
foreach(library SDL2_image SDL2_mixer)
    if(NOT TARGET ${library}::${library})
        add_library(${library}::${library} INTERFACE IMPORTED)
        set_target_properties(${library}::${library} PROPERTIES
            INTERFACE_LINK_LIBRARIES ${library}::${library}-static)
    endif()
endforeach()

set(COOPDASH_WEB_LINKED ${PROJECT_BINARY_DIR}/web-linked)
set(COOPDASH_WEB_PACKED ${PROJECT_BINARY_DIR}/web-assets)
set(COOPDASH_WEB_PACKAGER ${PROJECT_SOURCE_DIR}/tools/web/package.py)
# What a change of the packager remakes: the script and the module it imports.
set(COOPDASH_WEB_PACKAGER_FILES ${COOPDASH_WEB_PACKAGER} ${PROJECT_SOURCE_DIR}/tools/web/stored_png.py)

add_executable(coopdash_web src/main_web.cpp)
target_link_libraries(coopdash_web PRIVATE coopdash_game)
target_compile_options(coopdash_web PRIVATE ${COOPDASH_WARNINGS})
set_target_properties(coopdash_web PROPERTIES
    OUTPUT_NAME coopdash
    RUNTIME_OUTPUT_DIRECTORY ${COOPDASH_WEB_LINKED})

# What the data file packs: the title's assets (the sounds as Ogg Vorbis); the site's late files'
# stream holds the others.
file(GLOB_RECURSE COOPDASH_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*
    ${PROJECT_SOURCE_DIR}/web/sounds/*)
add_custom_command(OUTPUT ${COOPDASH_WEB_PACKED}.stamp
    COMMAND python3 ${COOPDASH_WEB_PACKAGER} assets --assets ${PROJECT_SOURCE_DIR}/assets
        --sounds ${PROJECT_SOURCE_DIR}/web/sounds --out ${COOPDASH_WEB_PACKED}
    COMMAND ${CMAKE_COMMAND} -E touch ${COOPDASH_WEB_PACKED}.stamp
    DEPENDS ${COOPDASH_WEB_ASSETS} ${COOPDASH_WEB_PACKAGER_FILES})
add_custom_target(coopdash_web_assets DEPENDS ${COOPDASH_WEB_PACKED}.stamp)
add_dependencies(coopdash_web coopdash_web_assets)

# The quotes and dollar signs of this list survive only in a response file. SDL's audio calls
# both functions from JavaScript that the linker cannot see.
set(COOPDASH_WEB_LIBRARY_FUNCS ${PROJECT_BINARY_DIR}/web-library-funcs.rsp)
file(WRITE ${COOPDASH_WEB_LIBRARY_FUNCS}
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
set(COOPDASH_WEB_JS_LIBRARY ${PROJECT_SOURCE_DIR}/src/platform/backends/WebStorage.js)
target_link_options(coopdash_web PRIVATE
    "@${COOPDASH_WEB_LIBRARY_FUNCS}"
    -sENVIRONMENT=web
    -sUSE_SDL=0
    -sEXPORTED_RUNTIME_METHODS=FS
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0
    "SHELL:--js-library ${COOPDASH_WEB_JS_LIBRARY}"
    "SHELL:--preload-file ${COOPDASH_WEB_PACKED}@/assets")
# A changed asset or storage script links again.
set_property(TARGET coopdash_web APPEND PROPERTY LINK_DEPENDS ${COOPDASH_WEB_PACKED}.stamp
    ${COOPDASH_WEB_JS_LIBRARY})

file(GLOB COOPDASH_WEB_PAGE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
    ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.webmanifest
    ${PROJECT_SOURCE_DIR}/web/icons/*)
add_custom_command(OUTPUT ${COOPDASH_WEB_SITE}/index.html
    COMMAND python3 ${COOPDASH_WEB_PACKAGER} site --built ${COOPDASH_WEB_LINKED}
        --web ${PROJECT_SOURCE_DIR}/web --assets ${PROJECT_SOURCE_DIR}/assets
        --sounds ${PROJECT_SOURCE_DIR}/web/sounds --out ${COOPDASH_WEB_SITE}
    DEPENDS coopdash_web ${COOPDASH_WEB_PAGE} ${COOPDASH_WEB_ASSETS} ${COOPDASH_WEB_PACKAGER_FILES})
add_custom_target(coopdash_site ALL DEPENDS ${COOPDASH_WEB_SITE}/index.html)
