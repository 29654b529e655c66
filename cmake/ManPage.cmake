include(GNUInstallDirs)

# kandrel_install_man_page(PAGE): installs the manual page PAGE (such as "kandrel.1", in the
# current source folder) compressed, as Debian keeps them.
function(kandrel_install_man_page page)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${page} > ${compressed}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${page}
        VERBATIM)
    add_custom_target(man-${page} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
