# The game binary shows the loading picture before a scene loads (ctest runs
# under Xvfb in scripts/test.sh): read from the X server's screen.
find_package(X11 REQUIRED)
add_executable(screen_pixels ${CMAKE_CURRENT_LIST_DIR}/screen_pixels.cpp)
target_link_libraries(screen_pixels PRIVATE X11::X11)
vel_warnings(screen_pixels)
add_test(NAME loading_picture
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/loading_picture.sh $<TARGET_FILE:velmorane> $<TARGET_FILE:screen_pixels>)
# Alone on the display: another test's full-screen window would cover the game's.
set_tests_properties(loading_picture PROPERTIES
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content
                     RUN_SERIAL TRUE
                     TIMEOUT 150)
