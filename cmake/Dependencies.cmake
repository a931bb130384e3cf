# Third-party libraries, all from Debian packages (see scripts/setup.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(SDL2 REQUIRED)
find_package(rttr CONFIG REQUIRED PATHS /usr/share/rttr/cmake)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Dear ImGui 1.86: libimgui.a already holds the SDL2 and OpenGL3 back-ends.
add_library(vel_imgui INTERFACE)
target_include_directories(vel_imgui SYSTEM INTERFACE /usr/include/imgui /usr/include/imgui/backends)
target_link_libraries(vel_imgui INTERFACE imgui PkgConfig::STB SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})

# RapidJSON is header only.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(vel_rapidjson INTERFACE)
target_include_directories(vel_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})

if(VEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VEL_SANITIZED=1)
endif()

# clang (the fuzz build) rejects one default argument of RTTR's type.h in C++20
# mode: a std::vector of a type that is still incomplete there. Use a copy of
# RTTR's headers with that default argument removed; nothing of ours calls it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(_rttr_fix ${CMAKE_BINARY_DIR}/rttr-clang)
  if(NOT EXISTS ${_rttr_fix}/rttr/type.h)
    file(COPY /usr/include/rttr DESTINATION ${_rttr_fix})
    file(READ ${_rttr_fix}/rttr/type.h _type_h)
    string(REPLACE "std::vector<argument> args = std::vector<argument>()" "std::vector<argument> args"
           _type_h "${_type_h}")
    file(WRITE ${_rttr_fix}/rttr/type.h "${_type_h}")
  endif()
  include_directories(BEFORE SYSTEM ${_rttr_fix})
endif()
