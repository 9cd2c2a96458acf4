# Manual pages and the package's change log are installed gzip-compressed, as Debian has
# them; -n leaves the name and time out of the file, so the same source gives the same bytes.
find_program(GZIP gzip REQUIRED)

# brannock_gzip(<source> <output>): <output> (in the build folder) is <source> compressed.
function(brannock_gzip source output)
    string(REGEX REPLACE "\\.gz$" "" plain ${output})
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
                       COMMAND ${GZIP} -9nf ${plain}
                       DEPENDS ${source} VERBATIM)
endfunction()

# brannock_install_manual_page(<page>): installs <page> (say pbo.1, beside the caller's
# CMakeLists.txt) compressed into the manual's section that its name ends with.
function(brannock_install_manual_page page)
    string(REGEX MATCH "[0-9]$" section ${page})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    brannock_gzip(${CMAKE_CURRENT_SOURCE_DIR}/${page} ${output})
    add_custom_target(manual_page_${page} ALL DEPENDS ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
