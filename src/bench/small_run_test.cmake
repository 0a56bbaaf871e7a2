# Runs `pavex bench` on a small data set and checks that it prints the JSON
# object of every case, with the cases that SQLite cannot run told so; the
# figures themselves are not looked at.
# With -DXVFB_RUN=... -DDISPLAY_NUMBER=N it runs with the component's forms
# in real windows (--ui qt), on an X server of its own from display N on.
set(command ${PAVEX} bench --records 2000 --systems 2 --runs 1 --json)
if(DEFINED XVFB_RUN)
  set(command "${XVFB_RUN}" -n ${DISPLAY_NUMBER} -a ${command} --ui qt)
endif()
execute_process(COMMAND ${command}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pavex bench failed (${rc}):\n${err}")
endif()
string(JSON count ERROR_VARIABLE bad LENGTH "${out}" cases)
if(bad)
  message(FATAL_ERROR "not the bench's JSON object: ${bad}\n${out}")
endif()
set(names "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${out}" cases ${i} name)
  foreach(field component_s floor_s ratio)
    string(JSON kind TYPE "${out}" cases ${i} ${field})
    if(NOT kind STREQUAL "NUMBER")
      message(FATAL_ERROR "${name}.${field} is no number: ${out}")
    endif()
  endforeach()
  list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL
   "selective;broad;late_bound;narrow;narrow_double;cancel_latency;host_output;search_output;selective_indexed")
  message(FATAL_ERROR "cases ${names}")
endif()
# SQLite has no index for selective_indexed: the case says so.
string(JSON why ERROR_VARIABLE bad GET "${out}" cases ${last} not_applicable)
if(bad OR NOT why MATCHES "SQLite")
  message(FATAL_ERROR "selective_indexed is not told as not applicable on SQLite: ${out}")
endif()
string(JSON kind TYPE "${out}" memory_per_row_bytes)
if(NOT kind STREQUAL "NUMBER")
  message(FATAL_ERROR "no memory_per_row_bytes: ${out}")
endif()
