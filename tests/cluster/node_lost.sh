#!/usr/bin/env bash
# A Galera node killed (SIGKILL) under two users of `scripts/servers run
# --cluster`:
#   tests/cluster/node_lost.sh PAVEX WORK
# One user's search on node 3 is between its two systems, the other user's
# save on node 3 has run its statements and waits for its commit, when the
# node dies. Neither host crashes or hangs: the search ends as on a lost
# server, with what the first system found; the save fails whole with
# 保存失败. A new connection to another node works at once: the search finds
# everything, the same save succeeds. Every save that reported success is on
# the surviving nodes, and on node 3 once it has rejoined.
# Prints "SKIP: ..." without the cluster.
set -euo pipefail
pavex="$1" work="$2"
source "$(dirname "$0")/cluster_support.sh"
cluster_require PAVEX_GALERA1_TARGET PAVEX_GALERA2_TARGET PAVEX_GALERA3_TARGET PAVEX_SERVERS
cluster_fresh_work "$work"
# Whatever happens, node 3 comes back for the tests after this one.
trap '"$PAVEX_SERVERS" revive "$PAVEX_SERVERS_DIR" galera3 >/dev/null 2>&1 || true' EXIT

cat >setup.jsonl <<SETUP
["connect", "$PAVEX_GALERA1_TARGET"]
$(catalog_tables_jsonl)
["sql", "TESK_SYS", "Insert Into SMTN Values ('FIRST', '第一', 'FI00', 'FI97', 'FI98', 'FI99'), ('SECOND', '第二', 'SE00', 'SE97', 'SE98', 'SE99')"]
["sql", "TESK_SYS", "Insert Into SMCN Values ('FIRST', 'TITLE', '标题'), ('FIRST', 'BODY', '正文'), ('FIRST', 'NOTE', '备注')"]
["sql", "TESK_DATA", "Insert Into XTJS Values (1, 0, 'FIRST', 'TITLE', '标题'), (2, 0, 'SECOND', 'TITLE', '标题')"]
["sql", "TESK_DATA", "Create Table FIRST (TITLE VARCHAR(200), BODY VARCHAR(200), NOTE VARCHAR(200), FI00 INTEGER)"]
["sql", "TESK_DATA", "Insert Into FIRST Values ('a1', 'x', 'n', 1), ('a2', 'y', 'n', 2)"]
["sql", "TESK_DATA", "Create Table SECOND (TITLE VARCHAR(200), SE00 INTEGER)"]
["sql", "TESK_DATA", "Insert Into SECOND Values ('a3', 3)"]
SETUP
"$pavex" host --script setup.jsonl >setup.out
if grep -q '"error"' setup.out; then fail "the set-up failed: $(cat setup.out)"; fi

at="$(date +%s.%N | awk '{ printf "%.3f", $1 + 3 }')"
# The searcher: held before the second system's first statement.
cat >searcher.jsonl <<SCRIPT
["connect", "$PAVEX_GALERA3_TARGET"]
["create"]
["Init", 1]
["AddChooseItem", "FIRST", "第一"]
["AddChooseItem", "SECOND", "第二"]
["on", "SearchInfo", 1, ["hold", "ExecSQL", $at]]
["SearchSystem", "a"]
["inspect", "results"]
["connect", "$PAVEX_GALERA1_TARGET"]
["create"]
["Init", 2]
["AddChooseItem", "FIRST", "第一"]
["AddChooseItem", "SECOND", "第二"]
["SearchSystem", "a"]
["inspect", "results"]
SCRIPT
# The saver: BODY saved first; then NOTE, held before the commit.
cat >saver.jsonl <<SCRIPT
["connect", "$PAVEX_GALERA3_TARGET"]
["create"]
["Init", 1]
["AddChooseItem", "FIRST", "第一"]
["ui", "itemclick", "lstCanChoose", 1]
["ui", "click", "cmdMoveItem", 0]
["ui", "click", "cmdSave"]
["FieldsSet"]
["hold", "odbc_CommitTrans", $at]
["ui", "itemclick", "lstCanChoose", 1]
["ui", "click", "cmdMoveItem", 0]
["ui", "click", "cmdSave"]
["ui", "click", "cmdCancel"]
["FieldsSet"]
["connect", "$PAVEX_GALERA2_TARGET"]
["create"]
["Init", 2]
["AddChooseItem", "FIRST", "第一"]
["ui", "itemclick", "lstCanChoose", 1]
["ui", "click", "cmdMoveItem", 0]
["ui", "click", "cmdSave"]
["FieldsSet"]
["sql", "TESK_DATA", "Select JS02 From XTJS Where JS01 = 'FIRST' Order By JS02"]
SCRIPT
"$pavex" host --script searcher.jsonl >searcher.out 2>searcher.err &
searcher=$!
"$pavex" host --script saver.jsonl >saver.out 2>saver.err &
saver=$!
sleep "$(awk -v at="$at" -v now="$(date +%s.%N)" 'BEGIN { printf "%.3f", at - now - 0.5 }')"
"$PAVEX_SERVERS" kill "$PAVEX_SERVERS_DIR" galera3
began=$SECONDS
wait "$searcher" || fail "the searcher's host ended with $?"
wait "$saver" || fail "the saver's host ended with $?"
[ $((SECONDS - began)) -lt 60 ] || fail "the hosts took $((SECONDS - began)) s after the kill"

# The search on the dead node reported the first system's values only; the
# new connection's found all three records.
values() { grep '^\["done",\[{"text"' searcher.out | sed -n "${1}p" | grep -o '"text":"[^"]*"' | tr '
' ' '; }
[ "$(values 1)" = '"text":"a1" "text":"1" "text":"a2" "text":"2" ' ] ||
  fail "the search on the lost node reported: $(values 1)"
for title in a1 a2 a3; do
  grep -q "\"text\":\"$title\"" <<<"$(values 2)" || fail "the search on node 1 reported: $(values 2)"
done
messages="$(grep '"ui-message"' saver.out || true)"
[ "$(grep -c . <<<"$messages")" -eq 1 ] && grep -q '保存失败' <<<"$messages" ||
  fail "one 保存失败 expected, for the save on the lost node: $messages"
[ "$(grep '^\["done",\[\["' saver.out)" = '["done",[["BODY"],["NOTE"],["TITLE"]]]' ] ||
  fail "XTJS on node 2 after the saves: $(grep '^\["done",\[\["' saver.out)"

# Node 3 rejoins and holds what the others hold.
"$PAVEX_SERVERS" revive "$PAVEX_SERVERS_DIR" galera3
trap - EXIT
cat >rejoined.jsonl <<SCRIPT
["connect", "$PAVEX_GALERA3_TARGET"]
["sql", "TESK_DATA", "Select JS02 From XTJS Where JS01 = 'FIRST' Order By JS02"]
SCRIPT
"$pavex" host --script rejoined.jsonl >rejoined.out
[ "$(grep '^\["done",\[\["' rejoined.out)" = '["done",[["BODY"],["NOTE"],["TITLE"]]]' ] ||
  fail "XTJS on the rejoined node 3: $(cat rejoined.out)"
echo "the node died under a search and a save; both ended at once, the save said so, node 3 rejoined"
cd /
rm -rf "$work"
