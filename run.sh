#!/usr/bin/env bash
# Sets up everything on a fresh machine (packages, configure, build), then plays the run: the
# devserver and two headless clients that log in as guests through their login screens, go through
# their lobby screens (the first opens the run's room from the game-type choice, the second joins
# it by its code through the join popup), are matched into one room, start from its start strip and
# play its levels to the end with their bots; their state hashes and lockstep checksums are compared
# tick by tick, and each client's settlement is looked up in the devserver's database. Fails when
# the peers ever disagree or a settlement is missing. Each new guest plays the prologue from the
# game-type choice before it opens or joins the room. The room names the adventure map,
# which the clients walk between its levels (scripts/match.sh alone plays the demo levels one after
# another, without the prologue).
# Arguments go to scripts/match.sh (--ticks N, --out DIR, --kill-at TICK, --loss PERCENT,
# --screens DIR: pictures of the screens the first client passes, and a contact sheet of them;
# --mode levels: the demo levels one after another instead of the adventure map; --mode longmap,
# tower, endless, puppet-city or phantom-theater: the first client chooses that mode on the
# game-type choice and starts it through its start panel and plays the mode's own scenes (the
# phantom theatre's one wave-defence scene) to its settlement; new accounts hold the unlocks of
# the tower, endless mode, puppet city and phantom theatre; --guide-finished: the new accounts
# start past the beginner guide's stage, from the login straight to the lobby).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target devserver client content_sign
exec ./scripts/match.sh --bin build/release --adventure --guide --prologue "$@"
