# The game starts, runs frames and shuts down cleanly on SIGTERM (ctest runs
# under Xvfb in scripts/test.sh).
add_test(NAME game_start
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_start.sh $<TARGET_FILE:velmorane> 2)
set_tests_properties(game_start PROPERTIES
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content
                     TIMEOUT 90)

# The same on damaged font files: each is named on one line and ImGui's own
# font stands in.
add_test(NAME game_damaged_font
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_damaged_font.sh $<TARGET_FILE:velmorane> 2)
set_tests_properties(game_damaged_font PROPERTIES
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content
                     TIMEOUT 90)
