# Fails when a listed source includes a quoted path with "../": the app's layers reach each
# other only through their include roots. Run: cmake -DLIST=<file of paths> -P CheckIncludes.cmake
file(STRINGS ${LIST} files)
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(l IN LISTS lines)
    list(APPEND bad "${f}: ${l}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Includes that climb out of their folder:\n${text}")
endif()
