#!/usr/bin/env bash
# Two users save the field-selection dialog at the same instant, each on
# another node of the Galera cluster of `scripts/servers run --cluster`:
#   tests/cluster/two_node_saves.sh PAVEX ROUNDS WORK
# Each round two `pavex host` processes, one on node 1 and one on node 2,
# open the dialog on the same system, choose a field and save; odd rounds
# begin both transactions at one instant, even rounds hold both commits and
# release them together. In half of the rounds both users choose the same
# field: the settings table's unique key lets only one of them store it. A save that the cluster refuses (a
# conflict at the commit, or its transaction rolled back by the other
# node's) must say 保存失败 and keep every move pending; the user then saves
# again. After every round each node's XTJS holds exactly the picks of the
# saves that reported success, each once, and nothing of a save that
# reported failure. Prints "SKIP: ..." without the cluster.
set -euo pipefail
pavex="$1" rounds="$2" work="$3"
source "$(dirname "$0")/cluster_support.sh"
cluster_require PAVEX_GALERA1_TARGET PAVEX_GALERA2_TARGET PAVEX_GALERA3_TARGET PAVEX_SERVERS
cluster_fresh_work "$work"

# The system CONTRACT with fields F001 ... F(2 x ROUNDS + 2), none chosen.
fields=""
for i in $(seq 1 $((2 * rounds + 2))); do
  fields+="${fields:+, }('CONTRACT', 'F$(printf %03d "$i")', '字段$i')"
done
cat >setup.jsonl <<SETUP
["connect", "$PAVEX_GALERA1_TARGET"]
$(catalog_tables_jsonl)
["sql", "TESK_DATA", "Create Unique Index XTJS_PICK On XTJS (JS01, JS02)"]
["sql", "TESK_SYS", "Insert Into SMTN Values ('CONTRACT', '合同', 'CT00', 'CT97', 'CT98', 'CT99')"]
["sql", "TESK_SYS", "Insert Into SMCN Values $fields"]
SETUP
"$pavex" host --script setup.jsonl >setup.out
if grep -q '"error"' setup.out; then fail "the set-up failed: $(cat setup.out)"; fi

socket_of() { sed 's/.*SOCKET=\([^;]*\);.*/\1/' <<<"$1"; }

# The picks in XTJS on node N, one per line, sorted, once the node has
# applied every commit the cluster made.
stored_on() {
  local target="PAVEX_GALERA$1_TARGET"
  mariadb --no-defaults --socket="$(socket_of "${!target}")" -u pavex -N \
    -e 'Set Session wsrep_sync_wait = 15; Select JS02 From TESK_DATA.XTJS Order By JS02'
}

# The chosen list of the dialog in the last inspect line of OUTPUT: one
# line "KEY TAG" per item.
chosen_in() {
  tail -n 1 "$1" | sed 's/.*"index":1,"canChoose"//; s/.*"chose":{//; s/]}}.*//' |
    grep -o '"key":"[^"]*","text":"[^"]*","tag":[^,]*' |
    sed 's/"key":"\([^"]*\)".*"tag":\(.*\)/\1 \2/'
}

# For the report of a failed round: each user's lines from the first
# transaction on: the library calls of the save (traced) and what the host
# printed besides.
what_the_users_did() {
  local user
  for user in 1 2; do
    echo "user $user, on node $user:"
    sed -n '/"odbc_BeginTrans"/,$p' "user$user.out" | grep -v '^\["done",{' | cut -c1-300
  done
}

expected=()
first_failures=0 second_failures=0 resaved=0
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then held=odbc_BeginTrans; else held=odbc_CommitTrans; fi
  # Rounds 3-4, 7-8, ...: both users choose the first candidate.
  overlap=$((((round - 1) / 2) % 2))
  at="$(date +%s.%N | awk '{ printf "%.3f", $1 + 1.2 }')"
  for user in 1 2; do
    target="PAVEX_GALERA${user}_TARGET"
    cat >"user$user.jsonl" <<SCRIPT
["connect", "${!target}"]
["create"]
["trace", true]
["Init", 1]
["AddChooseItem", "CONTRACT", "合同"]
["hold", "$held", $at]
["ui", "itemclick", "lstCanChoose", $((overlap ? 1 : user))]
["ui", "click", "cmdMoveItem", 0]
["ui", "click", "cmdSave"]
["ui", "click", "cmdSave"]
["FieldsSet"]
["inspect", "frmSet"]
SCRIPT
  done
  "$pavex" host --script user1.jsonl >user1.out 2>user1.err &
  first=$!
  "$pavex" host --script user2.jsonl >user2.out 2>user2.err || fail "round $round: user 2's host ended with $?"
  wait "$first" || fail "round $round: user 1's host ended with $?"
  for user in 1 2; do
    failures="$(grep -c '保存失败' "user$user.out" || true)"
    chosen="$(chosen_in "user$user.out")"
    [ -n "$chosen" ] || fail "round $round, user $user: no dialog state in $(tail -n 3 "user$user.out")"
    pending="$(grep -c ' null$' <<<"$chosen" || true)"
    case "$failures" in
      0) [ "$pending" -eq 0 ] || fail "round $round, user $user: saved, yet moves pending: $chosen" ;;
      1)
        first_failures=$((first_failures + 1))
        [ "$pending" -eq 0 ] || fail "round $round, user $user: the second save left moves pending"
        resaved=$((resaved + 1))
        ;;
      *)
        # Still pending after both; the close at the end took the move back.
        second_failures=$((second_failures + 1))
        [ "$pending" -eq 0 ] || fail "round $round, user $user: the close kept a move: $chosen"
        ;;
    esac
    while read -r key tag; do
      [ "$tag" = null ] || expected+=("$key")
    done <<<"$chosen"
  done
  # What the users' dialogs say is saved, each once: the union of both lists.
  want="$(printf '%s\n' "${expected[@]}" | sort -u)"
  expected=()
  while read -r key; do expected+=("$key"); done <<<"$want"
  for node in 1 2 3; do
    got="$(stored_on "$node")"
    [ "$got" = "$want" ] || fail "round $round, node $node holds
$got
where the saves that reported success hold
$want
$(what_the_users_did)"
  done
done
echo "$rounds rounds: $first_failures saves refused at the first attempt and saved again," \
  "$second_failures refused twice; every node held exactly what was reported saved"
cd /
rm -rf "$work"
