# The compiler and linker flags Debian builds its packages with, from dpkg-buildflags with every
# hardening feature on: a strong stack protector, _FORTIFY_SOURCE, format-string checks, full
# RELRO and immediate binding (the compiler makes position-independent executables by itself).
# They apply to the optimised builds, from which the packages are made; Debug builds and the
# sanitizer and fuzz builds keep their own flags (_FORTIFY_SOURCE needs optimisation, and the
# sanitizers check more than it does).
option(QUILLORY_DEBIAN_BUILD_FLAGS "Take the hardened build flags of Debian's packages from dpkg-buildflags" ON)
set(QUILLORY_HARDENED OFF) # on once the flags are taken

if(NOT QUILLORY_DEBIAN_BUILD_FLAGS OR QUILLORY_SANITIZE OR QUILLORY_THREAD_SANITIZER OR QUILLORY_FUZZ
   OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()
find_program(QUILLORY_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUILLORY_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found (package dpkg-dev): built without Debian's hardening flags")
    return()
endif()

function(quillory_debian_flags kind result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${QUILLORY_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses the optimisation and debug info. The source folder's path stays in
    # the objects (no -ffile-prefix-map), so that ccache shares them between clones under its
    # base_dir; the packages hold the programs stripped of the debug info that names it.
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=|^-fdebug-prefix-map=")
    set(${result} ${flags} PARENT_SCOPE)
endfunction()

quillory_debian_flags(CPPFLAGS preprocessor_flags)
quillory_debian_flags(CXXFLAGS compiler_flags)
quillory_debian_flags(LDFLAGS linker_flags)
add_compile_options(${preprocessor_flags} ${compiler_flags})
add_link_options(${linker_flags})
set(QUILLORY_HARDENED ON)
set(all_flags ${preprocessor_flags} ${compiler_flags} ${linker_flags})
list(JOIN all_flags " " shown_flags)
message(STATUS "Debian's hardened build flags: ${shown_flags}")
