# The Win32 tool under wine as a user runs it: list, help and a render answer 0 and write
# what they should; bad input answers 2 with one line on standard error and writes nothing.
#
#   cmake -DWIN32_TOOL=... -DWINE_RUN=... -DWINE_PREFIX=... -DOUT=... -P win32-tool-runs.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

# tool(EXPECT status OUT variable ERR variable ARGS words...)
function(tool)
  cmake_parse_arguments(PARSE_ARGV 0 T "" "EXPECT;OUT;ERR" "ARGS")
  execute_process(COMMAND "${WINE_RUN}" "${WINE_PREFIX}" "${WIN32_TOOL}" ${T_ARGS} WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL T_EXPECT)
    message(FATAL_ERROR "tessera ${T_ARGS}: status ${status}, expected ${T_EXPECT}\n${out}${err}")
  endif()
  set(${T_OUT} "${out}" PARENT_SCOPE)
  set(${T_ERR} "${err}" PARENT_SCOPE)
endfunction()

tool(EXPECT 0 OUT listed ERR ignored ARGS list)
foreach(symbol rgb hsb)
  if(NOT listed MATCHES "(^|\n)${symbol}\t")
    message(FATAL_ERROR "tessera list names no ${symbol}:\n${listed}")
  endif()
endforeach()

tool(EXPECT 0 OUT help ERR ignored ARGS help rgb)
if(NOT help MATCHES "#rgb")
  message(FATAL_ERROR "tessera help rgb:\n${help}")
endif()

tool(EXPECT 0 OUT trace ERR ignored ARGS render rgb --frames 2 --props "[#redShift: 40]" --trace --out "f%d.png")
if(NOT trace MATCHES "\"frame\":2,\"call\":\"Render\",\"result\":0")
  message(FATAL_ERROR "no trace of frame 2's render:\n${trace}")
endif()
foreach(frame 1 2)
  if(NOT EXISTS "${OUT}/f${frame}.png")
    message(FATAL_ERROR "render wrote no f${frame}.png")
  endif()
endforeach()
file(REMOVE "${OUT}/f1.png" "${OUT}/f2.png")

tool(EXPECT 2 OUT out ERR err ARGS render rgb --props "[#redShift: 40")
if(NOT err MATCHES "^tessera: --props: column 15: [^\n]*\n$" OR NOT out STREQUAL "")
  message(FATAL_ERROR "a Lingo error is not one line naming its column:\n${out}${err}")
endif()
tool(EXPECT 2 OUT out ERR err ARGS render rgb --out anim.gif)
if(NOT err MATCHES "writes no GIF")
  message(FATAL_ERROR "a .gif name is not refused as this build cannot write one:\n${err}")
endif()

# The version names the module that wine loaded, tessera.x32, and the property
# descriptions are compiled in: a slip draws a warning and the frame is still written.
tool(EXPECT 0 OUT version ERR ignored ARGS --version)
if(NOT version MATCHES "^tessera [0-9.]+\n" OR NOT version MATCHES "module [^\n]*tessera\\.x32: version 1, 9 effects")
  message(FATAL_ERROR "tessera --version does not name the tool and the module:\n${version}")
endif()
tool(EXPECT 0 OUT out ERR err ARGS render swirl --props "[#degress: 90]" --out w.png)
if(NOT err STREQUAL "tessera: warning: #degress is not a property of swirl; did you mean #degrees?\n"
   OR NOT EXISTS "${OUT}/w.png")
  message(FATAL_ERROR "a mistyped property is not one warning line with its suggestion:\n${err}")
endif()
file(REMOVE "${OUT}/w.png")
tool(EXPECT 2 OUT out ERR err ARGS render swirl --strict --props "[#degress: 90]" --out w.png)
if(NOT err MATCHES "^tessera: #degress is not a property of swirl[^\n]*\n$" OR EXISTS "${OUT}/w.png")
  message(FATAL_ERROR "--strict does not refuse a mistyped property:\n${err}")
endif()

tool(EXPECT 2 OUT out ERR err ARGS render rgb --out anim.WEBP)
if(NOT err MATCHES "writes no WebP")
  message(FATAL_ERROR "a .webp name is not refused as this build cannot write one:\n${err}")
endif()
file(GLOB left "${OUT}/*")
if(left)
  message(FATAL_ERROR "bad input left files behind: ${left}")
endif()

# A failed run changes no file that was there: frame-003.png is a folder, so nothing of
# the three frames lands and the two earlier files keep their bytes.
file(WRITE "${OUT}/frame-001.png" "first, before the run")
file(WRITE "${OUT}/frame-002.png" "second, before the run")
file(MAKE_DIRECTORY "${OUT}/frame-003.png")
tool(EXPECT 2 OUT out ERR err ARGS render rgb --frames 3)
file(READ "${OUT}/frame-001.png" first)
file(READ "${OUT}/frame-002.png" second)
file(GLOB left RELATIVE "${OUT}" "${OUT}/*")
list(SORT left)
if(NOT first STREQUAL "first, before the run" OR NOT second STREQUAL "second, before the run" OR
   NOT left STREQUAL "frame-001.png;frame-002.png;frame-003.png")
  message(FATAL_ERROR "a failed run changed the folder: ${left}\n${err}")
endif()
# Once the way is clear the run replaces them (the C library's rename would not).
file(REMOVE_RECURSE "${OUT}/frame-003.png")
tool(EXPECT 0 OUT out ERR err ARGS render rgb --frames 3)
file(READ "${OUT}/frame-001.png" first HEX LIMIT 8)
if(NOT first STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "frame-001.png was not replaced by a PNG: ${first}")
endif()
# --out naming the sprite is refused and the sprite kept.
file(READ "${OUT}/frame-002.png" sprite HEX)
tool(EXPECT 2 OUT out ERR err ARGS render rgb --sprite frame-002.png --out ./frame-002.png)
file(READ "${OUT}/frame-002.png" after HEX)
if(NOT err MATCHES "is the input frame-002.png" OR NOT sprite STREQUAL after)
  message(FATAL_ERROR "--out naming the sprite was not refused:\n${err}")
endif()
file(REMOVE_RECURSE "${OUT}")
