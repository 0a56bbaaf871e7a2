# Runs `pavex bench` on a small data set and checks that it prints the JSON
# object of every case, with the cases that SQLite cannot run told so; the
# figures themselves are not looked at. The user's registration store
# ($PAVEX_REGISTRY) names a library that is gone: the commands the bench runs
# keep a store of their own, so their output cases still print every value
# (as many lines as their floors, which the bench checks) and the user's
# store is left as it was.
# With -DXVFB_RUN=... -DDISPLAY_NUMBER=N it runs with the component's forms
# in real windows (--ui qt), on an X server of its own from display N on.
set(command ${PAVEX} bench --records 2000 --systems 2 --runs 1 --json)
if(DEFINED XVFB_RUN)
  set(command "${XVFB_RUN}" -n ${DISPLAY_NUMBER} -a ${command} --ui qt)
endif()
set(store "$ENV{PAVEX_REGISTRY}")
if(store STREQUAL "")
  message(FATAL_ERROR "PAVEX_REGISTRY is not set")
endif()
set(stale "[CLSID {3AEB267F-B590-5E4A-9CE5-7EDA680F2027}]
Name=TeskCLS_VornSearch
InprocServer=/nonexistent/removed-build/libpavex.so.1
ThreadingModel=Apartment
ProgID=Pavex.TeskCLS_VornSearch.1
VersionIndependentProgID=Pavex.TeskCLS_VornSearch
TypeLib={3E614FF4-C249-507F-A844-E3FBB751C7B8}
TypeLibVersion=1.1

[ProgID Pavex.TeskCLS_VornSearch]
CLSID={3AEB267F-B590-5E4A-9CE5-7EDA680F2027}
CurVer=Pavex.TeskCLS_VornSearch.1

[ProgID Pavex.TeskCLS_VornSearch.1]
CLSID={3AEB267F-B590-5E4A-9CE5-7EDA680F2027}
")
file(WRITE "${store}" "${stale}")
execute_process(COMMAND ${command}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pavex bench failed (${rc}):\n${err}")
endif()
file(READ "${store}" after)
if(NOT after STREQUAL stale)
  message(FATAL_ERROR "the bench changed the user's registration store:\n${after}")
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
  if(name MATCHES "_output$")
    string(JSON lines ERROR_VARIABLE bad GET "${out}" cases ${i} value_lines)
    if(bad OR NOT lines GREATER 0)
      message(FATAL_ERROR "${name} printed no value lines that the bench checked: ${out}")
    endif()
  endif()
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
foreach(figure memory_per_row_bytes result_list_mb first_value_ms peak_rss_mb start_rss_mb)
  string(JSON kind ERROR_VARIABLE bad TYPE "${out}" ${figure})
  if(NOT kind STREQUAL "NUMBER")
    message(FATAL_ERROR "no ${figure}: ${out}")
  endif()
endforeach()
