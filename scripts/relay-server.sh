#!/usr/bin/env bash
# The relay's room service for the tests (relay-server/): installs its npm packages when the lock file
# changed (npm ci), starts server.js in the background on a free loopback port and waits until it is
# ready.
#   source scripts/relay-server.sh; relay_server_start STATE_DIR   (sets RELAY_SERVER_PID and exports
#   RELAY_URL from STATE_DIR/relay.env); relay_server_stop   (by that pid)
# The tests shorten the time a dropped player keeps its place (RELAY_TTL_SCALE, 60 s x 0.1).
RELAY_SERVER_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../relay-server" && pwd)"
RELAY_SERVER_PID=""

relay_server_install() {
  local stamp="$RELAY_SERVER_DIR/node_modules/.pelmora-lock"
  if ! cmp -s "$RELAY_SERVER_DIR/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$RELAY_SERVER_DIR" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$RELAY_SERVER_DIR/package-lock.json" "$stamp"
  fi
}

relay_server_start() {
  local state="$1"
  relay_server_install
  mkdir -p "$state"
  rm -f "$state/ready" "$state/relay.env"
  RELAY_TTL_SCALE="${RELAY_TTL_SCALE:-0.1}" node "$RELAY_SERVER_DIR/server.js" "$state" 0 >"$state/relay.log" 2>&1 &
  RELAY_SERVER_PID=$!
  local i
  for ((i = 0; i < 300; i++)); do
    [ -f "$state/ready" ] && break
    if ! kill -0 "$RELAY_SERVER_PID" 2>/dev/null; then
      echo "relay service failed to start:" >&2
      cat "$state/relay.log" >&2
      RELAY_SERVER_PID=""
      return 1
    fi
    sleep 0.1
  done
  if [ ! -f "$state/ready" ]; then
    echo "relay service not ready after 30 s" >&2
    relay_server_stop
    return 1
  fi
  set -a
  # shellcheck disable=SC1091
  . "$state/relay.env"
  set +a
}

relay_server_stop() {
  if [ -n "$RELAY_SERVER_PID" ]; then
    kill "$RELAY_SERVER_PID" 2>/dev/null || true
    wait "$RELAY_SERVER_PID" 2>/dev/null || true
    RELAY_SERVER_PID=""
  fi
}
