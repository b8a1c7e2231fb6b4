#!/usr/bin/env bash
# Runs the game on the local cloud: sets up and builds as scripts/run.sh does, starts the local cloud
# (tools/cloud-emulators) on free ports, runs the game with its --cloud file and stops the cloud by its
# pid when the game ends. Arguments go to the game (see: scripts/run.sh --help). The cloud's state lives
# in build/cloud-state for this run only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
source scripts/cloud-emulators.sh
trap cloud_emulators_stop EXIT
cloud_emulators_start "$PWD/build/cloud-state"
build/app/pelmora --cloud "$PELMORA_CLOUD_FILE" "$@"
