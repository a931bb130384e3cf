# Compiles SystemMembers.cc once per case (run by ctest through cmake -P):
#   cmake -DCXX=<compiler> -DSRC=<source dir> -DFLAGS=<extra flags> -P system_members.cmake
# Case 0 must compile; each other case must fail with the check of its member,
# and the compiler's output must name the system.
set(cases
    "1|UpdateTakesAFloat|member Update has a signature"
    "2|UpdateEntityCopiesItsComponent|member UpdateEntity has a signature"
    "3|UpdateEntityIsOverloaded|member UpdateEntity has a signature"
    "4|TailTakesAStep|member Tail has a signature"
    "5|PreUpdateTakesAStep|member PreUpdate has a signature"
    "6|PostUpdateTakesAStep|member PostUpdate has a signature"
    "7|ExitTakesACode|member Exit has a signature"
    "8|HandlerOfAPerFrameSystem|member Handler is never called"
    "9|HandlerSystemWithAnUpdate|member Update, UpdateEntity or Tail is never run"
    "10|HandlerIsNotAMember|member Handler has a form")

separate_arguments(extra UNIX_COMMAND "${FLAGS}")
function(compile_case number out_result out_text)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only ${extra} -I${SRC}/src -DVEL_CASE=${number}
            ${CMAKE_CURRENT_LIST_DIR}/SystemMembers.cc
    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

compile_case(0 result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "well-formed systems did not compile:\n${text}")
endif()

set(failed "")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 number)
  list(GET parts 1 system)
  list(GET parts 2 expected)
  compile_case(${number} result text)
  if(result EQUAL 0)
    string(APPEND failed "case ${number}: ${system} compiled\n")
  elseif(NOT text MATCHES "static assertion failed: system ${expected}")
    string(APPEND failed "case ${number}: ${system} failed without \"${expected}\":\n${text}\n")
  elseif(NOT text MATCHES "SystemMembersOf<${system}")
    string(APPEND failed "case ${number}: the output does not name ${system}:\n${text}\n")
  else()
    message(STATUS "case ${number}: ${system} refused: ${expected}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
