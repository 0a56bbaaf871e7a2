# The main job end to end: `pavex init-db --demo` makes the demo database,
# `pavex search` finds real hits in it through the component, and both
# commands give their exit statuses.
#   cmake -DPAVEX=path/to/pavex -DWORK=scratch/folder -P search_command_test.cmake

function(run expected_status)
  execute_process(COMMAND ${PAVEX} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "pavex ${ARGN}: status ${status}, not ${expected_status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "no match for \"${pattern}\" in:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(demo ${WORK}/demo)

run(0 init-db --demo ${demo})
run(1 init-db ${demo})
expect("${err}" "already holds TESK_SYS.SMTN")

# The default systems are the four of the demo, in the order of their names.
run(0 search --db ${demo} 北京 采购)
expect("${out}" "^合同管理（CONTRACT）：[1-9][0-9]* 条记录，[1-9][0-9]* 个值\n  记录  字段      值\n     1  合同名称  ")
expect("${out}" "\n\n客户管理（CUSTOMER）：[0-9]+ 条记录.*\n\n公文管理（DOCUMENT）：.*\n\n会议管理（MEETING）：")
expect("${out}" "\n\n搜索“北京 采购”：4 个系统，共 [1-9][0-9]* 条记录，[1-9][0-9]* 个值。\n$")
# Each record ends with its record identifier.
expect("${out}" "\n        IDNO      [0-9]+\n     2  ")

run(0 search --target sqlite:${demo} --system MEETING=会议 --system CONTRACT=合同 "O'Brien")
expect("${out}" "^会议（MEETING）：0 条记录，0 个值\n\n合同（CONTRACT）：[1-9]")
expect("${out}" "O'Brien & Partners 北京代表处")

run(0 search --db ${demo} 没有这个词)
expect("${out}" "4 个系统，未找到匹配的记录。\n$")

run(2 search --db ${demo})
run(2 search 北京)
run(1 search --db ${WORK}/none 北京)
expect("${err}" "no database in")
if(EXISTS ${WORK}/none)
  message(FATAL_ERROR "search created ${WORK}/none")
endif()

file(REMOVE_RECURSE ${WORK})
