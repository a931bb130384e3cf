# A system member with a signature no system form accepts fails the build.
add_test(NAME system_member_checks
         COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DSRC=${CMAKE_SOURCE_DIR}
                 "-DFLAGS=-Wall -Wextra -Werror"
                 -P ${CMAKE_SOURCE_DIR}/tests/ecs/compile_fail/system_members.cmake)
set_tests_properties(system_member_checks PROPERTIES TIMEOUT 300)
