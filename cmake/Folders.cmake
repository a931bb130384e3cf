# Every folder under src/ is one library named after it. Its sources are found
# by globbing, so adding a file needs no edit here.
set(VEL_FOLDER_LIBS "" CACHE INTERNAL "")

function(vel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vel_folder_library(<name> [DEPS <targets...>] [EXCLUDE <regex>])
function(vel_folder_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/main/")
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vel_warnings(${name})
    if(VEL_BUILD_FUZZ)
      # The code under test carries coverage and the sanitizers too, so the
      # fuzzer is guided by it and memory faults inside it are caught.
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set(VEL_FOLDER_LIBS ${VEL_FOLDER_LIBS} ${name} CACHE INTERNAL "")
endfunction()

# vel_link_whole(<target> <libs...>): links the given folder libraries whole, so
# that static registration objects (reflection, type records) are never
# dropped by the linker.
function(vel_link_whole target)
  set(statics "")
  set(others "")
  foreach(lib IN LISTS ARGN)
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      list(APPEND statics ${lib})
    else()
      list(APPEND others ${lib})
    endif()
  endforeach()
  if(statics)
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${statics} -Wl,--no-whole-archive ${statics})
  endif()
  target_link_libraries(${target} PRIVATE ${others})
endfunction()

# Every folder library, whole.
function(vel_link_all_folders target)
  vel_link_whole(${target} ${VEL_FOLDER_LIBS})
endfunction()

# The folder library <name> and every one below it, whole.
function(vel_link_folders_upto target name)
  set(libs "")
  foreach(lib IN LISTS VEL_FOLDER_LIBS)
    list(APPEND libs ${lib})
    if(lib STREQUAL name)
      break()
    endif()
  endforeach()
  vel_link_whole(${target} ${libs})
endfunction()
