#!/usr/bin/env bash
# Two game windows that meet through the local room service: starts relay-server/ on a free loopback port,
# then two programs, each with a data folder of its own (kept under one temporary folder), pointed at it
# with --relay. Both players have multiplayer open and are past the three matches the computer plays, so
# pressing the match button and Play in both windows at about the same time puts them in one room.
#   scripts/relay-local.sh [PROGRAM]   (default: build/app/pelmora); Ctrl-C or closing both windows ends it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
program="${1:-build/app/pelmora}"
[ -x "$program" ] || { echo "no game program at $program (build the pelmora target first)" >&2; exit 1; }
source scripts/relay-server.sh
runs="$(mktemp -d /tmp/pelmora-relay-local-XXXXXX)"
# A dropped player keeps its place the whole minute here (the tests shorten it).
RELAY_TTL_SCALE=1 relay_server_start "$runs/relay"
pids=()
stop() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  relay_server_stop
}
trap stop EXIT
echo "room service at $RELAY_URL; players' folders under $runs"
for name in left right; do
  "$program" --data-dir "$runs/$name" --relay "$RELAY_URL" \
    --remote multiplayer_Unlocked=1 --remote multiplayer_GameWith_AI=0 >"$runs/$name.log" 2>&1 &
  pids+=("$!")
done
wait "${pids[@]}" || true
