# Warnings are errors-to-be: the build stays free of them with g++ and clang.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(BRANNOCK_WERROR)
    add_compile_options(-Werror)
endif()
if(BRANNOCK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
