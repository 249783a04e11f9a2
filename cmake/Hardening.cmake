# The hardening a distribution builds with, for an optimised build (Release, RelWithDebInfo,
# MinSizeRel) that is not a sanitizer build: stack protector, fortified C library calls,
# control-flow protection on x86, and read-only relocations bound at start. A packager's own
# flags win: each is added only where CFLAGS, CXXFLAGS, CPPFLAGS (which debhelper adds to them)
# and LDFLAGS do not say their own of the same kind. A Debug build stays as it is.
option(COOPDASH_HARDEN "Build optimised builds with the distribution's hardening flags" ON)
string(TOUPPER "${CMAKE_BUILD_TYPE}" coopdash_build_type)
if(COOPDASH_HARDEN AND NOT COOPDASH_SANITIZE AND NOT EMSCRIPTEN
        AND coopdash_build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
    set(given "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} $ENV{CPPFLAGS}")
    set(linker "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
    if(NOT given MATCHES "-f(no-)?stack-protector")
        add_compile_options(-fstack-protector-strong)
    endif()
    if(NOT given MATCHES "_FORTIFY_SOURCE")
        # Undefined first: some compilers define their own level.
        add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$"
            AND NOT given MATCHES "-f(no-)?cf-protection")
        add_compile_options(-fcf-protection)
    endif()
    # A position-independent executable, which the address-space randomisation moves.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    if(NOT linker MATCHES "-z,?relro")
        add_link_options(-Wl,-z,relro)
    endif()
    if(NOT linker MATCHES "-z,?(now|lazy)")
        add_link_options(-Wl,-z,now)
    endif()
endif()
