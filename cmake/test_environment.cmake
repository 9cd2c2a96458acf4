# The scratch folders every test runs in: HOME, TMPDIR and the XDG folders point into
# <current binary folder>/home, so that no test touches the user's own folders.

# brannock_test_environment(<variable> [NAME=VALUE...])
# Sets <variable> to that environment, followed by the settings given: the value of a test's
# ENVIRONMENT property.
function(brannock_test_environment variable)
    set(home ${CMAKE_CURRENT_BINARY_DIR}/home)
    file(MAKE_DIRECTORY ${home}/tmp ${home}/run)
    set(${variable}
        HOME=${home} TMPDIR=${home}/tmp XDG_RUNTIME_DIR=${home}/run XDG_DATA_HOME=${home}/data
        XDG_CONFIG_HOME=${home}/config XDG_CACHE_HOME=${home}/cache ${ARGN}
        PARENT_SCOPE)
endfunction()

# brannock_discover_tests(<target> [ENVIRONMENT NAME=VALUE...] [PROPERTIES NAME VALUE...]
#                         [LABEL <label> SUITES <suite>...])
# Adds the GoogleTest cases of <target> as tests that run in that environment, with the
# settings given, and with the other test properties given; the cases of the suites named
# get the label (ctest -L <label> runs them).
function(brannock_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 DISCOVER "" "LABEL" "ENVIRONMENT;PROPERTIES;SUITES")
    brannock_test_environment(environment ${DISCOVER_ENVIRONMENT})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES ${DISCOVER_PROPERTIES})
    # gtest_discover_tests hands its properties on as a flat list, which cuts a list value such
    # as ENVIRONMENT after its first item; the environment is set on the cases it found, once
    # they are known, instead. So is the label, as the cases' names are only known then.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(WRITE ${script}
         "if(DEFINED ${target}_TESTS)\n"
         "    set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
    if(DISCOVER_LABEL)
        list(JOIN DISCOVER_SUITES "|" suites)
        file(APPEND ${script}
             "    set(labeled)\n"
             "    foreach(test IN LISTS ${target}_TESTS)\n"
             "        if(test MATCHES [==[^(${suites})\\.]==])\n"
             "            list(APPEND labeled \${test})\n"
             "        endif()\n"
             "    endforeach()\n"
             "    if(labeled)\n"
             "        set_tests_properties(\${labeled} PROPERTIES LABELS ${DISCOVER_LABEL})\n"
             "    endif()\n")
    endif()
    file(APPEND ${script} "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
