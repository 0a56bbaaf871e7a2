# The main job end to end: `pavex init-db --demo` makes the demo database,
# `pavex search` finds real hits in it through the component, and both
# commands give their exit statuses.
#   cmake -DPAVEX=path/to/pavex -DWORK=scratch/folder -P search_command_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/testing/run_pavex.cmake)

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
expect("${out}" "^合同管理（CONTRACT）\n  记录  字段      值\n     1  合同名称  ")
expect("${out}" "\n合同管理（CONTRACT）：[1-9][0-9]* 条记录，[1-9][0-9]* 个值\n\n客户管理（CUSTOMER）")
expect("${out}" "\n客户管理（CUSTOMER）：[0-9]+ 条记录.*\n\n公文管理（DOCUMENT）.*\n\n会议管理（MEETING）")
expect("${out}" "\n\n搜索“北京 采购”：4 个系统，共 [1-9][0-9]* 条记录，[1-9][0-9]* 个值。\n$")
# Each record ends with its record identifier.
expect("${out}" "\n        IDNO      [0-9]+\n     2  ")

run(0 search --target sqlite:${demo} --system MEETING=会议 --system CONTRACT=合同 "O'Brien")
expect("${out}" "^会议（MEETING）：0 条记录，0 个值\n\n合同（CONTRACT）\n")
expect("${out}" "\n合同（CONTRACT）：[1-9]")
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

# A result that misses values is not shown as complete: one warning line per
# such system, status 3, and the other systems' hits as ever.
set(broken ${WORK}/broken)
run(0 init-db --demo ${broken})
file(WRITE ${WORK}/break.jsonl
  "[\"connect\", \"sqlite:${broken}\"]\n"
  "[\"sql\", \"TESK_DATA\", \"Drop Table MEETING\"]\n"
  "[\"sql\", \"TESK_DATA\", \"Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) "
  "Values (900, 0, 'CUSTOMER', 'a b', '坏')\"]\n")
run(0 host --script ${WORK}/break.jsonl)
run(3 search --db ${broken} 北京)
expect("${err}" "pavex search: warning: 会议管理 \\(MEETING\\) is incomplete: statement-failed: [^\n]*no such table: MEETING\n")
expect("${err}" "pavex search: warning: 客户管理 \\(CUSTOMER\\) is incomplete: unsafe-name: [^\n]*\"A B\"")
expect("${out}" "合同管理（CONTRACT）：[1-9][0-9]* 条记录")
# A phrase of more words than the database takes in one statement.
string(REPEAT "北京 " 1200 many)
run(3 search --db ${demo} "${many}")
expect("${err}" "合同管理 \\(CONTRACT\\) is incomplete: statement-failed: [^\n]*too large")
# More systems than the component has room for.
set(names)
foreach(i RANGE 1 1000)
  list(APPEND names --system T${i}=系统${i})
endforeach()
run(3 search --db ${demo} ${names} 北京)
string(REGEX MATCHALL "is incomplete: not-registered" unregistered "${err}")
list(LENGTH unregistered count)
if(count LESS 900)
  message(FATAL_ERROR "only ${count} of the systems left out were warned of:\n${err}")
endif()

file(REMOVE_RECURSE ${WORK})
