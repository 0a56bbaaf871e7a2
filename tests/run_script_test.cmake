# Runs one scripted-host test (see CMakeLists.txt):
#   cmake -DPAVEX=... -DSCRIPT=... -DEXPECTED=... -DWORK=... -P run_script_test.cmake
# WORK is emptied first and removed again when the output is as expected.
# With -DXVFB_RUN=... -DDISPLAY_NUMBER=N the script runs with the real
# windows (pavex host --ui qt) on an X server of its own, started by
# xvfb-run at the first free display from N on.
#
# With -DSERVER=NAME -DTARGET_VAR=VARIABLE -DSERVERS=scripts/servers the
# script runs on a database server instead: the target in the environment
# variable VARIABLE (an "odbc:..." target that `scripts/servers` wrote) takes
# the place of every JSON string "sqlite:db" of the script, after
# `scripts/servers reset "$PAVEX_SERVERS_DIR"` has emptied the servers. The
# files SCRIPT and EXPECTED with ".NAME" before their extension, where they
# exist, are taken instead of SCRIPT and EXPECTED: a server's own script or
# output, where it really differs. Without the variable the test prints
# "SKIP: ..." and passes as skipped.
foreach(var PAVEX SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_script_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# FILE with ".SERVER" before its extension when that file exists, else with
# ".FALLBACK_SERVER" (a server of the same kind: MariaDB for a Galera node)
# when that exists, else FILE.
function(server_variant file out)
  foreach(server ${SERVER} ${FALLBACK_SERVER})
    string(REGEX REPLACE "(\\.[a-z]+)$" ".${server}\\1" variant "${file}")
    if(EXISTS "${variant}")
      set(${out} "${variant}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

if(DEFINED SERVER)
  set(target "$ENV{${TARGET_VAR}}")
  if(target STREQUAL "")
    message("SKIP: ${TARGET_VAR} is not set (scripts/servers run -- ctest -L servers)")
    return()
  endif()
  if("$ENV{PAVEX_SERVERS_DIR}" STREQUAL "")
    message(FATAL_ERROR "${TARGET_VAR} is set but PAVEX_SERVERS_DIR is not: the scripts need "
                        "servers that `scripts/servers reset` may empty")
  endif()
  execute_process(COMMAND "${SERVERS}" reset "$ENV{PAVEX_SERVERS_DIR}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/servers reset ended with ${status}")
  endif()
  server_variant("${SCRIPT}" SCRIPT)
  server_variant("${EXPECTED}" EXPECTED)
  # The target as a JSON string: backslashes and quotes escaped.
  string(REPLACE "\\" "\\\\" json_target "${target}")
  string(REPLACE "\"" "\\\"" json_target "${json_target}")
  file(READ "${SCRIPT}" script_text)
  string(REPLACE "\"sqlite:db\"" "\"${json_target}\"" script_text "${script_text}")
  set(SCRIPT "${WORK}/script.jsonl")
  file(WRITE "${SCRIPT}" "${script_text}")
endif()

# The component's registration of this run stays in its folder.
set(ENV{PAVEX_REGISTRY} "${WORK}/registry")

set(actual "${WORK}/actual.jsonl")
set(diagnostics "${WORK}/stderr.txt")
set(command "${PAVEX}" host --script "${SCRIPT}")
if(DEFINED XVFB_RUN)
  set(command "${XVFB_RUN}" -n ${DISPLAY_NUMBER} -a ${command} --ui qt)
endif()
execute_process(COMMAND ${command}
                WORKING_DIRECTORY "${WORK}"
                OUTPUT_FILE "${actual}"
                ERROR_FILE "${diagnostics}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${diagnostics}")
  message(FATAL_ERROR "pavex host ended with ${status}")
endif()

file(READ "${EXPECTED}" expected_text)
file(READ "${actual}" actual_text)
if(NOT expected_text STREQUAL actual_text)
  # The difference and the diagnostics go out as they are, unwrapped.
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" -u --label expected --label actual "${EXPECTED}" "${actual}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${actual}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "standard error:")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${diagnostics}")
  message(FATAL_ERROR "the output differs from ${EXPECTED}")
endif()
file(REMOVE_RECURSE "${WORK}")
