#!/usr/bin/env bash
# The local cloud of the tests (tools/cloud-emulators): installs its npm packages when the lock file
# changed, starts run.js in the background on free ports and waits until it is ready.
#   source scripts/cloud-emulators.sh; cloud_emulators_start STATE_DIR   (sets CLOUD_EMULATORS_PID and
#   exports the endpoints of STATE_DIR/endpoints.env); cloud_emulators_stop   (by that pid)
CLOUD_EMULATORS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tools/cloud-emulators" && pwd)"
CLOUD_EMULATORS_PID=""

cloud_emulators_install() {
  local stamp="$CLOUD_EMULATORS_DIR/node_modules/.pelmora-lock"
  if ! cmp -s "$CLOUD_EMULATORS_DIR/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$CLOUD_EMULATORS_DIR" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$CLOUD_EMULATORS_DIR/package-lock.json" "$stamp"
  fi
}

cloud_emulators_start() {
  local state="$1"
  cloud_emulators_install
  mkdir -p "$state"
  rm -f "$state/ready"
  node "$CLOUD_EMULATORS_DIR/run.js" "$state" >"$state/emulators.log" 2>&1 &
  CLOUD_EMULATORS_PID=$!
  local i
  for ((i = 0; i < 300; i++)); do
    [ -f "$state/ready" ] && break
    if ! kill -0 "$CLOUD_EMULATORS_PID" 2>/dev/null; then
      echo "cloud emulators failed to start:" >&2
      cat "$state/emulators.log" >&2
      CLOUD_EMULATORS_PID=""
      return 1
    fi
    sleep 0.1
  done
  if [ ! -f "$state/ready" ]; then
    echo "cloud emulators not ready after 30 s" >&2
    cloud_emulators_stop
    return 1
  fi
  set -a
  # shellcheck disable=SC1091
  . "$state/endpoints.env"
  set +a
}

cloud_emulators_stop() {
  if [ -n "$CLOUD_EMULATORS_PID" ]; then
    kill "$CLOUD_EMULATORS_PID" 2>/dev/null || true
    wait "$CLOUD_EMULATORS_PID" 2>/dev/null || true
    CLOUD_EMULATORS_PID=""
  fi
}
