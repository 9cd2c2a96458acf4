# The build stays free of warnings with g++ and clang. The test scripts and CI make them
# errors (-DCMAKE_COMPILE_WARNING_AS_ERROR=ON, as scripts/build.sh passes it); a plain
# configure, the build a user installs from, keeps them warnings.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(BRANNOCK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
# g++ 12 at -O3 reports std::string concatenations inside its own char_traits.h as
# overlapping copies (a known false positive of that release); the other warnings stay on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(BRANNOCK_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
