# What every cluster test script begins with; sourced, never run:
#   source "$(dirname "$0")/cluster_support.sh"
#   cluster_require PAVEX_GALERA1_TARGET ...   # SKIP without the cluster
#   cluster_fresh_work "$work"                 # empty folder, own store, servers reset
# and, inside a scripted host's setup (an unquoted here-document), the
# catalog and settings tables:
#   $(catalog_tables_jsonl)

# Ends the script as skipped (exit 0, "SKIP: ..." as CTest expects) unless
# every named variable of `scripts/servers run --cluster` is set.
cluster_require() {
  local variable
  for variable in "$@"; do
    if [ -z "${!variable:-}" ]; then
      echo "SKIP: $variable is not set (scripts/servers run --cluster -- ctest -L cluster)"
      exit 0
    fi
  done
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Makes WORK an empty folder, enters it and resets the servers' databases,
# so each test starts from the same empty cluster. The scripted hosts
# register the component in a store of the test's own, never in the user's
# (which may name another copy's library).
cluster_fresh_work() {
  rm -rf "$1"
  mkdir -p "$1"
  cd "$1"
  export PAVEX_REGISTRY="$PWD/registry"
  "$PAVEX_SERVERS" reset "$PAVEX_SERVERS_DIR" >/dev/null 2>&1
}

# The scripted host's statements creating SMTN, SMCN and XTJS.
catalog_tables_jsonl() {
  cat <<'TABLES'
["sql", "TESK_SYS", "Create Table SMTN (ST01 VARCHAR(64), ST02 VARCHAR(64), ST08 VARCHAR(64), ST09 VARCHAR(64), ST10 VARCHAR(64), ST11 VARCHAR(64))"]
["sql", "TESK_SYS", "Create Table SMCN (SC01 VARCHAR(64), SC02 VARCHAR(64), SC03 VARCHAR(200))"]
["sql", "TESK_DATA", "Create Table XTJS (CL00 INTEGER NOT NULL PRIMARY KEY, CLPS INTEGER, JS01 VARCHAR(64), JS02 VARCHAR(64), JS03 VARCHAR(200))"]
TABLES
}
