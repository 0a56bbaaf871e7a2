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
for variable in PAVEX_PG_PRIMARY_TARGET PAVEX_PG_STANDBY_TARGET PAVEX_SERVERS; do
  if [ -z "${!variable:-}" ]; then
    echo "SKIP: $variable is not set (scripts/servers run --cluster -- ctest -L cluster)"
    exit 0
  fi
done
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$PAVEX_SERVERS" reset "$PAVEX_SERVERS_DIR" >/dev/null 2>&1

cat >standby.jsonl <<SCRIPT
["connect", "$PAVEX_PG_PRIMARY_TARGET"]
["sql", "TESK_SYS", "Create Table SMTN (ST01 VARCHAR(64), ST02 VARCHAR(64), ST08 VARCHAR(64), ST09 VARCHAR(64), ST10 VARCHAR(64), ST11 VARCHAR(64))"]
["sql", "TESK_SYS", "Create Table SMCN (SC01 VARCHAR(64), SC02 VARCHAR(64), SC03 VARCHAR(200))"]
["sql", "TESK_DATA", "Create Table XTJS (CL00 INTEGER NOT NULL PRIMARY KEY, CLPS INTEGER, JS01 VARCHAR(64), JS02 VARCHAR(64), JS03 VARCHAR(200))"]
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
