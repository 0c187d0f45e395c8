# The app's layers hold: a wrong-way include stops the build with a missing header, an
# allowed one builds, and the include check refuses a path that climbs out with "../".
# Run: cmake -DBUILD=<build folder> -DSOURCE=<source folder> -P check_layers.cmake
set(failures "")
function(expect_build target ok header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(ok AND NOT rc EQUAL 0)
    set(failures "${failures}\n${target} should build:\n${out}" PARENT_SCOPE)
  elseif(NOT ok AND rc EQUAL 0)
    set(failures "${failures}\n${target} built, but includes ${header} the wrong way" PARENT_SCOPE)
  elseif(NOT ok AND NOT out MATCHES "${header}: No such file or directory")
    set(failures "${failures}\n${target} failed for another reason than ${header}:\n${out}" PARENT_SCOPE)
  endif()
endfunction()

expect_build(layer_probe_skin_sees_core TRUE "")
expect_build(layer_probe_skin_sees_room FALSE "details/serie.h")
expect_build(layer_probe_skin_sees_skin FALSE "Korvane/Screens/skin.h")
expect_build(layer_probe_room_sees_skin FALSE "Brisolt/Screens/skin.h")
expect_build(layer_probe_room_sees_classic FALSE "Classic/Screens/home.h")
expect_build(layer_probe_classic_sees_launcher FALSE "launcher/newhome2.h")
expect_build(layer_probe_skin_sees_launcher FALSE "launcher/newhome2.h")

file(WRITE ${BUILD}/layer_probe_list.txt "${SOURCE}/tests/layers/climbs_out.cpp\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${BUILD}/layer_probe_list.txt
                        -P ${SOURCE}/cmake/CheckIncludes.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "climbs_out.cpp" OR NOT out MATCHES "\\.\\./details/serie.h")
  set(failures "${failures}\nthe include check let \"../\" through:\n${out}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
