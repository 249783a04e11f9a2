# The web build's SDL2_image decodes PNG with its built-in stb decoder, but its CMake package
# still asks for libpng. This stands in for it: an empty target, nothing to link.
if(NOT TARGET PNG::PNG)
    add_library(PNG::PNG INTERFACE IMPORTED)
endif()
set(PNG_FOUND TRUE)
