# Scripted play: the game's own start-up and loop (GameMain) played through by
# input alone (keys, mouse and pad through the input-replay seam) on a fixed
# clock, with SDL's dummy audio; screenshots are compared with the references
# in play/reference (scripts/test.sh runs ctest under Xvfb at 640x360).
if(NOT VEL_BUILD_FUZZ)
  add_executable(velmorane_play ${CMAKE_SOURCE_DIR}/src/core/main/GameMain.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/play/PlayMain.cpp)
  target_include_directories(velmorane_play PRIVATE ${CMAKE_SOURCE_DIR}/src)
  vel_warnings(velmorane_play)
  vel_link_all_folders(velmorane_play)
  target_link_libraries(velmorane_play PRIVATE PkgConfig::STB)
  set_target_properties(velmorane_play PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(TARGET compile_content)
    add_dependencies(velmorane_play compile_content)
  endif()
  # The walk through the scenes is checked once its reference pictures are
  # stored (made with --update and looked at before they are committed).
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/play/reference/renderer.txt)
  add_test(NAME scripted_play
           COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                   $<TARGET_FILE:velmorane_play> ${CMAKE_BINARY_DIR}/play-shots ${CMAKE_CURRENT_LIST_DIR}/play/reference)
  # (The whole game, about 8600 frames: ten minutes on a quiet machine; the test
  # command runs it beside the sanitizer build, which can double that.)
  set_tests_properties(scripted_play PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content TIMEOUT 1500
                       RUN_SERIAL ON)
  # The HUD once more on a screen of its own at 1280 x 720.
  find_program(VEL_XVFB_RUN xvfb-run)
  if(VEL_XVFB_RUN)
    add_test(NAME scripted_play_hud_720
             COMMAND ${VEL_XVFB_RUN} -a -s "-screen 0 1280x720x24" ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                     $<TARGET_FILE:velmorane_play> ${CMAKE_BINARY_DIR}/play-shots ${CMAKE_CURRENT_LIST_DIR}/play/reference
                     --hud-only)
    set_tests_properties(scripted_play_hud_720 PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content TIMEOUT 300
                         RUN_SERIAL ON)
  endif()
  # The shorter form, run in the sanitizer build only (the whole play covers
  # it in the normal one): the opening, the first pipe repaired by hand and
  # out through the pause page.
  # On an X server of its own it need not wait for the other tests: it is the
  # longest of the sanitizer build's, so it starts first (COST) beside them.
  # It keeps the software renderer's worker threads, which the test command
  # turns off for the sanitizer build's other tests: on the calling thread
  # alone its 1150 drawn frames take three times as long.
  if(VEL_SANITIZE AND VEL_XVFB_RUN)
    add_test(NAME scripted_play_short
             COMMAND ${VEL_XVFB_RUN} -a -s "-screen 0 640x360x24" ${CMAKE_COMMAND} -E env --unset=LP_NUM_THREADS
                     SDL_AUDIODRIVER=dummy
                     $<TARGET_FILE:velmorane_play> ${CMAKE_BINARY_DIR}/play-shots-short
                     ${CMAKE_CURRENT_LIST_DIR}/play/reference --short)
    set_tests_properties(scripted_play_short PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content TIMEOUT 900
                         COST 100000 LABELS sanitizer_play)
  endif()
  endif()
  add_test(NAME startup_timing
           COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                   $<TARGET_FILE:velmorane_play> ${CMAKE_BINARY_DIR}/play-shots ${CMAKE_CURRENT_LIST_DIR}/play/reference --timing)
  set_tests_properties(startup_timing PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content TIMEOUT 120
                       RUN_SERIAL ON)
endif()
