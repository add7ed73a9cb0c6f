# Command-line checks of the menu: the whole game from launch, driven by an
# input script, judged by the settings it leaves behind.
if(TARGET tarvoleap)
  add_test(NAME menu_cli_shop
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:tarvoleap>
      -DDATA_DIR=${CMAKE_BINARY_DIR}/menu_cli_shop_data
      -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/menu/shop.txt
      "-DARGS=--set-int;Gun=20000"
      "-DEXPECT=Gun=10000;Hero_Unlock_01=ON;Hero_Select=1"
      -P ${CMAKE_SOURCE_DIR}/tests/fixtures/menu/check_dump.cmake)
  set_tests_properties(menu_cli_shop PROPERTIES TIMEOUT 120 ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
  # The same run with the script on standard input: read once, it plays
  # the same.
  add_test(NAME menu_cli_shop_stdin
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:tarvoleap>
      -DDATA_DIR=${CMAKE_BINARY_DIR}/menu_cli_shop_stdin_data
      -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/menu/shop.txt
      -DSTDIN=ON
      "-DARGS=--set-int;Gun=20000"
      "-DEXPECT=Gun=10000;Hero_Unlock_01=ON;Hero_Select=1"
      -P ${CMAKE_SOURCE_DIR}/tests/fixtures/menu/check_dump.cmake)
  set_tests_properties(menu_cli_shop_stdin PROPERTIES TIMEOUT 120 ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endif()

# A check script of tests/fixtures/replay run by CMake against the program
# and one input script of that folder, in a work folder of its own.
function(tarvo_replay_check name work input script timeout)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:tarvoleap>
      -DWORK=${CMAKE_BINARY_DIR}/${work}
      -DINPUT=${CMAKE_SOURCE_DIR}/tests/fixtures/replay/${input}
      -P ${CMAKE_SOURCE_DIR}/tests/fixtures/replay/${script})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endfunction()

# The same seed and the same input give the same run, frame for frame.
if(TARGET tarvoleap)
  tarvo_replay_check(replay_is_deterministic replay_check round.txt check_replay.cmake 300)
endif()

# A game played in a window and recorded with --record replays headless:
# the kept recording to its committed trace, and a fresh one, played under
# Xvfb with real clicks where Xvfb and xdotool exist, to the window's own
# scene, settings and sound lines.
if(TARGET tarvoleap)
  tarvo_replay_check(replay_of_a_recording replay_recording recorded_round.txt check_recording.cmake 120)
  add_test(NAME replay_of_a_window_game
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fixtures/replay/window_replay.sh
      $<TARGET_FILE:tarvoleap> ${CMAKE_BINARY_DIR}/replay_window)
  set_tests_properties(replay_of_a_window_game PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
    ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endif()

# Data folders the game cannot write in (a read-only mount, no inodes left,
# mode 555): it plays with its settings in memory, says so once and ends
# with status 0.
if(TARGET tarvoleap)
  add_test(NAME data_folder_unwritable
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fixtures/data_folder/unwritable.sh
      $<TARGET_FILE:tarvoleap> ${CMAKE_BINARY_DIR}/data_folder_unwritable)
  set_tests_properties(data_folder_unwritable PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
    ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
  # A hang-up at any moment of a run loses nothing and leaves nothing.
  add_test(NAME hangup_keeps_every_value
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fixtures/data_folder/hangup_storm.sh
      $<TARGET_FILE:tarvoleap> ${CMAKE_BINARY_DIR}/hangup_storm 25)
  set_tests_properties(hangup_keeps_every_value PROPERTIES TIMEOUT 300 ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endif()

# A round kept with --record-round and watched with --watch plays the same
# round, changes no stored value, and damaged runs are refused with a line.
if(TARGET tarvoleap)
  tarvo_replay_check(watch_a_recorded_round watch_check round.txt check_watch.cmake 300)
endif()
