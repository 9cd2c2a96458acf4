# Warnings are errors-to-be: the build stays free of them with g++ and clang.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(BRANNOCK_WERROR)
    add_compile_options(-Werror)
endif()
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
