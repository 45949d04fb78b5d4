#!/usr/bin/env bash
# A person's whole run at the window, scripted (tests/app/data/person-input.txt, an adventure: the
# map walked before each level, then seven restarts
# of the client: person-restart-1..7-input.txt), and the README's
# contact sheet of its screens refreshed from it: runs scripts/match.sh --person-script beside a
# second scripted person who opens the room (tests/app/data/person-host-input.txt, its pictures in
# SCREENS/host: it opens the room from its lobby and fights beside the other; with no enemy in
# sight each goes after the level's remaining foes, and into the warp gate once the level is won;
# a hero that falls is revived through the revive its HUD offers, by the persons' scripts as by the
# bots on their inputs) with a
# developer build (debug unless --bin names another), checks every picture (the screen check),
# and copies the contact sheet to docs/person-run.png. Exits as match.sh does.
#   scripts/person-run.sh [--bin BUILD_DIR] [--out DIR] [--keep] [--restart SCRIPT]... [--bot-host]
#   --keep      leave docs/person-run.png as it is (CI: the run and its checks only)
#   --restart   one more restart after the seven
#   --bot-host  the room's first client is the bot of ./run.sh instead, which opens the room
#               "person" and plays the run headless
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/debug out="" keep=""
more=()
host=(--person-host tests/app/data/person-host-input.txt)
while (($#)); do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --restart) more+=(--person-restart "$2"); shift 2 ;;
    --bot-host) host=(); shift ;;
    --person-host) shift ;;  # the default; kept for older command lines
    *) echo "person-run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
out=${out:-$(mktemp -d "${TMPDIR:-/tmp}/person-run.XXXXXX")}
# A folder of an earlier run holds its game server's accounts: the person would log in as an old
# player and never meet a new account's screens.
[[ ! -e $out/devserver-data ]] ||
  { echo "person-run.sh: $out holds an earlier run (its devserver-data); give a new or empty folder" >&2; exit 2; }
"$bin/src/app/client" --help 2>&1 | grep -q -- --input-script ||
  { echo "person-run.sh: $bin is no developer build (its client takes no --input-script)" >&2; exit 2; }
# The scripts claim what the day brought (its sign-in, its done tasks): a run that crossed a
# midnight would find them reset. So every process of the run sees the same clock moved to 03:00
# UTC of today (11:00 in Beijing, whose days the play time counts), by a constant offset that
# keeps the processes agreeing with each other; steady clocks stay as they are.
command -v faketime >/dev/null || { echo "person-run.sh: needs faketime (scripts/install-deps.sh)" >&2; exit 2; }
now=$(date -u +%s)
offset=$(($(date -u -d "$(date -u +%F) 03:00:00" +%s) - now))
((offset >= 0)) && offset=+$offset
export FAKETIME_DONT_FAKE_MONOTONIC=1
faketime -f "$offset" scripts/match.sh --bin "$bin" --out "$out" --adventure --bots-revive --person-script tests/app/data/person-input.txt --screens "$out/screens" \
  "${host[@]}" \
  --person-restart tests/app/data/person-restart-1-input.txt --person-restart tests/app/data/person-restart-2-input.txt \
  --person-restart tests/app/data/person-restart-3-input.txt --person-restart tests/app/data/person-restart-4-input.txt \
  --person-restart tests/app/data/person-restart-5-input.txt --person-restart tests/app/data/person-restart-6-input.txt \
  --person-restart tests/app/data/person-restart-7-input.txt \
  "${more[@]}"
if [[ -z $keep ]]; then
  cp "$out/screens/contact-sheet.png" docs/person-run.png
  echo "docs/person-run.png refreshed from $out/screens"
fi
