# Debian's hardening flags (fortify, stack protector, read-only relocations, immediate binding;
# PIE is the compiler's default), asked of dpkg-buildflags so they follow the distribution's
# policy. The build type keeps choosing optimisation and debug information: -O2 and -g are left
# out of what dpkg-buildflags hands over. The sanitizer and fuzz builds go without: fortified
# functions bypass the sanitizers' interceptors.
if(BG_SANITIZE OR BG_FUZZ)
    set(bg_hardening_default OFF)
else()
    set(bg_hardening_default ON)
endif()
option(BG_HARDENING "Build with the hardening flags of dpkg-buildflags" ${bg_hardening_default})

if(BG_HARDENING)
    find_program(BG_DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT BG_DPKG_BUILDFLAGS)
        message(WARNING "dpkg-buildflags is missing (install dpkg-dev): built without hardening")
        return()
    endif()
    # `reproducible` would map the build folder's path away from the debug information, and the
    # debugger of a build tree needs it.
    set(bg_buildflags_env
        "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
        "DEB_CPPFLAGS_MAINT_STRIP=" "DEB_CFLAGS_MAINT_STRIP=-g -O2"
        "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" "DEB_LDFLAGS_MAINT_STRIP=")
    foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env ${bg_buildflags_env} ${BG_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(bg_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    foreach(flag IN LISTS bg_CPPFLAGS)
        if(flag MATCHES "^-D_FORTIFY_SOURCE")
            # glibc warns that fortify needs optimisation, and a Debug build has none.
            add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
        else()
            add_compile_options(${flag})
        endif()
    endforeach()
    foreach(flag IN LISTS bg_CFLAGS)
        add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
    endforeach()
    foreach(flag IN LISTS bg_CXXFLAGS)
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
    endforeach()
    add_link_options(${bg_LDFLAGS})
    message(STATUS "Hardening: ${bg_CPPFLAGS} ${bg_CXXFLAGS} ${bg_LDFLAGS} (fortify when optimised)")
endif()
