# bg_install_program(<target> <destination> <component>)
# Installs an executable; an install with --strip (cpack strips) also drops the symbols that no
# relocation needs and the compiler's .comment and .note sections, as Debian's packages ship them.
function(bg_install_program target destination component)
    install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT ${component})
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                    --remove-section=.comment --remove-section=.note
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()" COMPONENT ${component})
endfunction()
