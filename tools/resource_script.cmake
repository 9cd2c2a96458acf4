# brannock_resource_script(<target> LIST <list file> [VALUES NAME=VALUE...] [DEPENDS <targets>...])
# Adds to <target> the resource script of every file of the list, compiled by windres.
find_program(BRANNOCK_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(brannock_embed_tool ${CMAKE_BINARY_DIR}/host/embed_resources CACHE INTERNAL
    "embed_resources, built for the build machine")
set(brannock_embed_sources ${CMAKE_CURRENT_LIST_DIR}/embed_resources.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/resource_script.cpp)
add_custom_command(
    OUTPUT ${brannock_embed_tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${BRANNOCK_HOST_CXX} -std=c++20 -O1 ${brannock_embed_sources} -o ${brannock_embed_tool}
    DEPENDS ${brannock_embed_sources} ${CMAKE_CURRENT_LIST_DIR}/resource_script.h
    COMMENT "Building embed_resources for the build machine"
    VERBATIM)
add_custom_target(host_embed_resources DEPENDS ${brannock_embed_tool})

function(brannock_resource_script target)
    cmake_parse_arguments(EMBED "" "LIST" "VALUES;DEPENDS" ${ARGN})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_rc.d)
    set(defines)
    foreach(value IN LISTS EMBED_VALUES)
        list(APPEND defines "-D${value}")
    endforeach()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${brannock_embed_tool} ${EMBED_LIST} ${output} ${depfile} - ${defines}
        DEPENDS host_embed_resources ${brannock_embed_tool} ${EMBED_LIST} ${EMBED_DEPENDS}
        DEPFILE ${depfile}
        COMMENT "Writing the resource script of ${EMBED_LIST}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
