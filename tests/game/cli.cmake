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
endif()
