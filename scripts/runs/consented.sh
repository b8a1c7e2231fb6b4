#!/usr/bin/env bash
# Prepares a data folder for a scripted try-out that starts at the main menu, as a returning player's run
# does: the consent answers ("GDPRPopup" and "PersonalizeOfferAcceptSet" 1, and "GDPRPopupNewFlow" 2 so the consent migration leaves them) are written into the settings
# store beside the folder ("<folder>-settings.sqlite3"). A fresh folder without them meets the consent
# window first, and its Accept leads straight into level 1.
#   bash scripts/runs/consented.sh <data folder>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <data folder>" >&2; exit 2; }
command -v sqlite3 >/dev/null || bash "$(dirname "$0")/../setup.sh"
mkdir -p "$(dirname "$1")"
# The store's own mark (application id "PELS"): without it the game takes the file for another program's.
sqlite3 "$1-settings.sqlite3" <<'SQL'
PRAGMA application_id = 1346718803;
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;
INSERT OR REPLACE INTO settings VALUES ('GDPRPopup', 0, 1), ('PersonalizeOfferAcceptSet', 0, 1), ('GDPRPopupNewFlow', 0, 2);
SQL
