#!/usr/bin/env bash
# The component on a PostgreSQL hot standby, read-only, beside its primary
# (`scripts/servers run --cluster`):
#   tests/cluster/standby.sh PAVEX WORK
# On the standby a search, its narrowing and the dialog's opening work; a
# save there fails whole with 保存失败 and the server's read-only error, and
# changes nothing; the same save through the primary succeeds, and the
# standby shows it at once (its primary commits once the standby applied).
# Prints "SKIP: ..." without the cluster.
set -euo pipefail
pavex="$1" work="$2"
source "$(dirname "$0")/cluster_support.sh"
cluster_require PAVEX_PG_PRIMARY_TARGET PAVEX_PG_STANDBY_TARGET PAVEX_SERVERS
cluster_fresh_work "$work"

cat >standby.jsonl <<SCRIPT
["connect", "$PAVEX_PG_PRIMARY_TARGET"]
$(catalog_tables_jsonl)
["sql", "TESK_SYS", "Insert Into SMTN Values ('CONTRACT', '合同', 'CT00', 'CT97', 'CT98', 'CT99')"]
["sql", "TESK_SYS", "Insert Into SMCN Values ('CONTRACT', 'TITLE', '标题'), ('CONTRACT', 'PARTY', '甲方')"]
["sql", "TESK_DATA", "Insert Into XTJS Values (1, 0, 'CONTRACT', 'TITLE', '标题')"]
["sql", "TESK_DATA", "Create Table CONTRACT (TITLE VARCHAR(200), PARTY VARCHAR(200), CT00 INTEGER)"]
["sql", "TESK_DATA", "Insert Into CONTRACT Values ('北京采购合同', '北京甲方', 1), ('上海租赁合同', '上海甲方', 2), ('北京租赁合同', '北京乙方', 3)"]
["connect", "$PAVEX_PG_STANDBY_TARGET"]
["create"]
["Init", 2]
["AddChooseItem", "CONTRACT", "合同"]
["SearchSystem", "合同"]
["inspect", "results"]
["SearchInResult", "北京"]
["inspect", "results"]
["ui", "itemclick", "lstCanChoose", 1]
["ui", "click", "cmdMoveItem", 0]
["ui", "click", "cmdSave"]
["ui", "click", "cmdCancel"]
["FieldsSet"]
["sql", "TESK_DATA", "Select JS02 From XTJS Order By CL00"]
["create"]
["Init", 1]
["AddChooseItem", "CONTRACT", "合同"]
["ui", "itemclick", "lstCanChoose", 1]
["ui", "click", "cmdMoveItem", 0]
["ui", "click", "cmdSave"]
["FieldsSet"]
["sql", "TESK_DATA", "Select JS02 From XTJS Order By CL00"]
["select", 1]
["SearchSystem", "甲方"]
["inspect", "results"]
SCRIPT
"$pavex" host --script standby.jsonl >standby.out 2>standby.err || fail "pavex host ended with $?"
if grep -q '^\["error"' standby.out; then fail "a command failed: $(grep '^\["error"' standby.out)"; fi
results="$(grep -n '^\["done",\[{"text"' standby.out | cut -d: -f1 | tr '\n' ' ')"
read -r searched narrowed after <<<"$results" || true
[ -n "${after:-}" ] || fail "three result lists expected: $(grep -c '"text"' standby.out)"
count() { sed -n "${1}p" standby.out | grep -o '"text":' | wc -l; }
[ "$(count "$searched")" -eq 6 ] || fail "the search on the standby found $(count "$searched") values, not 6"
[ "$(count "$narrowed")" -eq 4 ] || fail "narrowed on the standby: $(count "$narrowed") values, not 4"
messages="$(grep '"ui-message"' standby.out || true)"
[ "$(grep -c . <<<"$messages")" -eq 1 ] || fail "one message expected, the standby's: $messages"
grep -q '保存失败.*read-only transaction' <<<"$messages" ||
  fail "the standby's save did not fail with the read-only error: $messages"
stored="$(grep '^\["done",\[\["' standby.out | tr '\n' ' ')"
[ "$stored" = '["done",[["TITLE"]]] ["done",[["TITLE"],["PARTY"]]] ' ] ||
  fail "XTJS on the standby after the failed and the good save: $stored"
# The new field is searched on the standby too: the two records whose PARTY
# holds the word, each with its three values.
[ "$(count "$after")" -eq 6 ] || fail "after the save the standby found $(count "$after") values, not 6"
echo "the standby searched, narrowed and refused the save; the primary's save showed on it at once"
cd /
rm -rf "$work"
