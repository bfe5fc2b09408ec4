# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all: the stack
# protector, glibc's checked string and memory functions (_FORTIFY_SOURCE), format checks,
# and full RELRO with immediate binding. The build type keeps its own optimization and
# debug information; _FORTIFY_SOURCE needs optimization, so a Debug build goes without it.
# The asan preset turns this off: the sanitizers check what these would, and better.
option(MAC_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT MAC_HARDENING)
    return()
endif()

find_program(MAC_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(mac_debian_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${MAC_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=)")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

mac_debian_flags(CPPFLAGS preprocessor)
mac_debian_flags(CXXFLAGS compiler)
mac_debian_flags(LDFLAGS linker)

set(fortify ${preprocessor})
list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER preprocessor EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
add_compile_options(${preprocessor} ${compiler} "$<$<NOT:$<CONFIG:Debug>>:${fortify}>")
add_link_options(${linker})
