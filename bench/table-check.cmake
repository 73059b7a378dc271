# The benchmark's table keeps its cases honest: a case whose frame changes no pixel (Line
# Skip's copy family at 8 bits draws nothing) is listed as drawing nothing and is in no speed
# table, a case that draws is, and a target reads its yardstick from the same run. Times
# nothing: each case runs only as long as it takes to count its pixels.
#
#   cmake -DBENCH=.../tessera-bench -DOUT=... -P table-check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(table "${OUT}/table.md")
execute_process(
  COMMAND "${BENCH}" "--benchmark_filter=^(lineskip/copy/8/256|lineskip/per_pixel/32/(256|1024)|limit/memcpy/32/1024)$"
          --benchmark_min_time=0.000001 "--table=${table}" "--figures=${OUT}/figures.tsv"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tessera-bench: status ${status}\n${out}${err}")
endif()
file(READ "${table}" text)

string(FIND "${text}" "## Cases that draw nothing" silent_at)
string(FIND "${text}" "## Every case" every_at)
if(silent_at LESS 0 OR every_at LESS silent_at)
  message(FATAL_ERROR "the table lacks its sections:\n${text}")
endif()
math(EXPR silent_length "${every_at} - ${silent_at}")
string(SUBSTRING "${text}" ${silent_at} ${silent_length} silent)
if(NOT silent MATCHES "`lineskip/copy/8/256`")
  message(FATAL_ERROR "lineskip/copy/8/256 draws nothing but is not listed so:\n${silent}")
endif()
if(text MATCHES "\\| lineskip/copy/8/256 \\|")
  message(FATAL_ERROR "lineskip/copy/8/256 draws nothing but has a speed:\n${text}")
endif()
if(NOT text MATCHES "\n\\| lineskip/per_pixel/32/256 \\| [0-9.]+ \\|")
  message(FATAL_ERROR "lineskip/per_pixel/32/256 draws but has no speed:\n${text}")
endif()
if(NOT text MATCHES "\\| lineskip \\| [0-9.]+ \\| within 2.5x memcpy \\| [0-9.]+ \\| [0-9.]+ \\| (yes|\\*\\*no\\*\\*) \\|")
  message(FATAL_ERROR "the memcpy target of lineskip is not read from the run:\n${text}")
endif()
file(READ "${OUT}/figures.tsv" figures)
if(figures MATCHES "lineskip/copy/8/256")
  message(FATAL_ERROR "the charts' figures hold a case that draws nothing:\n${figures}")
endif()
