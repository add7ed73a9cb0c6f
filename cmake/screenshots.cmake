# Makes the screenshots that the AppStream metadata points at, headless with
# the game itself, and squeezes them with pngquant when it is installed.
#   cmake -DPROGRAM=path/to/tarvoleap -DOUT=dist/screenshots -DWORK=dir -P screenshots.cmake
# The build's `screenshots` target runs this with the right paths.
foreach(var PROGRAM OUT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "screenshots.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${OUT}")

# The menu is live from frame 179. Store is the left tile; Play the top one,
# and the round's first stars are in the air about 135 frames later.
file(WRITE "${WORK}/shop.txt" "200 tap 180 550\n")
file(WRITE "${WORK}/round.txt" "200 tap 320 690\n240 tap 320 500\n260 tap 120 500\n277 tap 480 500\n297 tap 480 500\n320 tap 120 500\n")

# A player some way into the game: a balance and a best score. The remote
# advertising files are asked of a closed local port, so nothing leaves the machine.
set(common --headless --no-java --seed 1 --frame-size 1080x1920
  --set-int Gun=1250 --set-int Hi_Score_1=24
  --ad-configure-url http://127.0.0.1:9/configure.xml --ad-url http://127.0.0.1:9/ad.xml)

function(shoot name input frame)
  set(args ${common} --data-dir "${WORK}/${name}-data" --screenshot "${frame}:${WORK}/${name}.png")
  if(input)
    list(APPEND args --input "${WORK}/${input}")
  else()
    math(EXPR last "${frame} + 1")
    list(APPEND args --frames ${last})
  endif()
  execute_process(COMMAND "${PROGRAM}" ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/${name}.png")
    message(FATAL_ERROR "screenshot ${name} failed (${rc}): ${err}")
  endif()
endfunction()

shoot(menu "" 190)
shoot(shop shop.txt 260)
shoot(round round.txt 336)

find_program(PNGQUANT pngquant)
foreach(name menu shop round)
  if(PNGQUANT)
    execute_process(COMMAND "${PNGQUANT}" --force --strip --speed 1 --quality 60-90
      --output "${OUT}/${name}.png" "${WORK}/${name}.png" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "pngquant failed on ${name}.png (${rc})")
    endif()
  else()
    message(STATUS "pngquant is not installed: ${name}.png stays uncompressed")
    file(COPY_FILE "${WORK}/${name}.png" "${OUT}/${name}.png")
  endif()
  message(STATUS "${OUT}/${name}.png")
endforeach()
