# The game runs its frames with the sound system on SDL's dummy audio device
# and prints nothing per frame (ctest runs under Xvfb in scripts/test.sh).
add_test(NAME game_sound
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_sound.sh $<TARGET_FILE:velmorane> 2)
set_tests_properties(game_sound PROPERTIES
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content
                     TIMEOUT 90)
