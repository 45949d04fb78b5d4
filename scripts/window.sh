#!/usr/bin/env bash
# Plays a short one-player match with the client's window open on a virtual X display (Xvfb)
# and has the client write a screenshot of its real window. With --person the window opens on
# this desktop's display for a person to play the whole run with mouse and keyboard: the login
# panel (guest login, or an account by e-mail), the lobby, the game-type choice or the join popup
# (a room code typed in), the room and its start, the battle, the rewards, the adventure map and
# the end of the run; closing the window ends it.
#
#   scripts/window.sh --bin BUILD_DIR --out DIR [--ticks N] [--person [--players N] [--virtual-display]]
#                     [--factor-ready] [--guide-finished] [--pet-worn PET] [--deck-worn CARDS] [--ark-unlocked] [--training-unlocked]
#                     [--extra-mails N] [--extra-friends N] [--stars N] [--developer] [-- CLIENT_ARGS...]
#
# DIR/window.png is the run's last frame, drawn once the run is settled: the settlement raises the
# run's finish, so a run cut at --ticks shows the finish banner ("Victory!" and its "结算" button)
# over the level whatever its state; the pictures of --screens DIR are taken while it plays.
#
# --virtual-display opens the person's window on Xvfb instead (a scripted person: CLIENT_ARGS
# --input-script FILE, developer builds). --factor-ready makes the new account ready for the
# factor rooms (the devserver's --factor-ready): the game-type choice's difficult long map opens a
# room that waits in the factor waiting room, whose stand offers the account's light factors.
# --guide-finished makes the new account with the beginner guide's stage played (the devserver's
# --guide-finished): the run goes from the login to the lobby, without the stage's minutes of play.
# --deck-worn CARD,CARD... makes the new account own those cards and wear them as its first page
# (the devserver's --deck-worn): the battle's card activation popup (C) offers them.
# --pet-worn PET makes the new account own and wear that pet (the devserver's --pet-worn): the
# lobby's hero stands in the hall with it. A PET that is no pet row ("Wolf", "Owl") stops the run
# with the devserver's refusal (exit 2).
# --ark-unlocked makes the new account holding the ark window's unlock (the devserver's
# --ark-unlocked): the hall's ark keeper opens it.
# --training-unlocked makes the new account holding the training room's unlock (the devserver's
# --training-unlocked): the hall's trainer offers the training ground's room.
# --extra-mails N gives the new account N more mails (the devserver's --extra-mails): the
# lobby's mail list is longer than its view; its last two mails have long bodies, the last ten rewards.
# --extra-friends N makes the new account start with N more friends, "Friend 1" to "Friend N" (the
# devserver's --extra-friends): the lobby's friend list is longer than its area and scrolls.
# --stars N makes the new account holding N stars (the devserver's --stars): the hall's alchemist
# refines the healing potion with 20; without it the account has none, and the star chest of its
# first level opens the guide's star tour.
# --developer (developer builds) runs the client's developer screens (client --developer: the
# developer login, hub and room instead of the login screen and lobby) against a devserver that
# takes their typed-uid login and hosts developer rooms (--developer-logins --developer-rooms);
# the client's bot presses them (client --bot; with --person they are the person's) and with
# --screens DIR among CLIENT_ARGS their pictures are "dev-login", "dev-main" and "dev-room"
# ("dev-simple-room" with the client's --developer-simple-room); a person's script for them:
# tests/app/data/window-dev-english-input.txt (also the room's more settings popup).
#
# The devserver's pid is written to DIR/devserver.pid: ending it alone (kill PID) while the client
# stands in the lobby shows the lost connection's popup while the client tries to reconnect.
# The devserver keeps its accounts in DIR/devserver-data and matches each room by itself (a room
# of --players, default 1); CLIENT_ARGS go to the client (--adventure, ...). Exit codes: 0 done
# (DIR/window.png written), 2 setup failed, 77 no
# Xvfb on this machine (no display with --person), anything else: the client's own exit code. A
# devserver that ended before the client is named on stderr, with its exit code or signal.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/virtual-display.sh"
bin= out= ticks= person= players=1 virtual= factor_ready= guide_finished= pet_worn= deck_worn= ark_unlocked= training_unlocked= extra_mails= extra_friends= stars= developer=
while [[ $# -gt 0 ]]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --person) person=1; shift ;;
    --players) players=$2; shift 2 ;;
    --virtual-display) virtual=1; shift ;;
    --factor-ready) factor_ready=1; shift ;;
    --guide-finished) guide_finished=1; shift ;;
    --pet-worn) pet_worn=$2; shift 2 ;;
    --deck-worn) deck_worn=$2; shift 2 ;;
    --ark-unlocked) ark_unlocked=1; shift ;;
    --training-unlocked) training_unlocked=1; shift ;;
    --extra-mails) extra_mails=$2; shift 2 ;;
    --extra-friends) extra_friends=$2; shift 2 ;;
    --stars) stars=$2; shift 2 ;;
    --developer) developer=1; shift ;;
    --) shift; break ;;
    *) echo "window.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ -n $bin && -n $out ]] || { echo "usage: window.sh --bin BUILD_DIR --out DIR [--ticks N] [--person [--players N] [--virtual-display]] [--factor-ready] [--guide-finished] [--pet-worn PET] [--deck-worn CARDS] [--ark-unlocked] [--training-unlocked] [--extra-mails N] [--extra-friends N] [--stars N] [--developer] [-- CLIENT_ARGS...]" >&2; exit 2; }
if [[ -n $person && -z $virtual ]]; then
  [[ -n ${DISPLAY:-} ]] || { echo "window.sh: --person needs a display (DISPLAY is not set)" >&2; exit 77; }
else
  command -v Xvfb >/dev/null || { echo "window.sh: no Xvfb" >&2; exit 77; }
fi
mkdir -p "$out"
bin=$(cd "$bin" && pwd)
out=$(cd "$out" && pwd)
# Whatever the programs write by default lands in the output folder.
cd "$out"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; }
trap cleanup EXIT

if [[ -z $person || -n $virtual ]]; then
  start_virtual_display "$out" || { echo "window.sh: Xvfb did not start (see $out/xvfb.err)" >&2; exit 2; }
fi

devserver=$bin/server/devserver/devserver
server_args=(--address 127.0.0.1 --port 0)
# A devserver with a game server behind it keeps its accounts in a data folder, and a room's
# players are matched by themselves.
if "$devserver" --help 2>&1 | grep -q -- '--data'; then server_args+=(--data "$out/devserver-data"); fi
if "$devserver" --help 2>&1 | grep -q -- '--match-size'; then server_args+=(--match-size "$players"); fi
# The channel's endpoint and the game's payment callback (port 8001, as the orders name it) on a
# loopback host of this run's own, so that runs can share a machine: the devserver takes one whose
# port 8001 is free.
server_args+=(--channel-port 0 --payment-address loopback --payment-port 8001)
[[ -n $factor_ready ]] && server_args+=(--factor-ready)
[[ -n $pet_worn ]] && server_args+=(--pet-worn "$pet_worn")
[[ -n $deck_worn ]] && server_args+=(--deck-worn "$deck_worn")
[[ -n $guide_finished ]] && server_args+=(--guide-finished)
[[ -n $ark_unlocked ]] && server_args+=(--ark-unlocked)
[[ -n $training_unlocked ]] && server_args+=(--training-unlocked)
[[ -n $extra_mails ]] && server_args+=(--extra-mails "$extra_mails")
[[ -n $extra_friends ]] && server_args+=(--extra-friends "$extra_friends")
[[ -n $stars ]] && server_args+=(--stars "$stars")
client_dev_args=()
if [[ -n $developer ]]; then
  server_args+=(--developer-logins --developer-rooms)
  client_dev_args=(--developer)
  [[ -z $person ]] && client_dev_args+=(--bot)
fi
"$devserver" "${server_args[@]}" >"$out/devserver.out" 2>"$out/devserver.err" &
pids+=($!)
devserver_pid=$!
# Its pid, for whoever ends this run's server alone (to see the lost connection): kill PID.
echo "$devserver_pid" >"$out/devserver.pid"
port=
for _ in $(seq 100); do
  port=$(sed -n "s/^listening on .*:\([0-9]*\)$/\1/p" "$out/devserver.out")
  [[ -n $port ]] && break
  kill -0 "${pids[-1]}" 2>/dev/null || break  # it ended: no port will come
  sleep 0.05
done
if [[ -z $port ]]; then
  # Its own words say why (a refused option, a port in use).
  sed 's/^/window.sh: /' "$out/devserver.err" >&2
  echo "window.sh: the devserver did not start (see $out/devserver.err)" >&2
  exit 2
fi
channel=$(sed -n "s/^channel on \(.*\)$/\1/p" "$out/devserver.out")
pay_host=$(sed -n "s|^payment web API on \(.*\):[0-9]*/.*$|\1|p" "$out/devserver.out")
# The client takes the channel's mobile path: the stand-in channel signs in and pays there.
channel_args=()
[[ -n $channel ]] && channel_args=(--channel "$channel" --payment-host "$pay_host")

# Leak checks of sanitizer builds are off for this one run: the display libraries SDL loads
# (D-Bus, the X11 video driver it dlopens and unloads) keep allocations at exit that are not
# ours. The headless match runs of the same client keep leak checking on.
if [[ -n $person ]]; then
  # The person's run: no press of the client's own, the whole run unless --ticks says less.
  echo "window.sh: the devserver (pid $devserver_pid, in $out/devserver.pid) listens on 127.0.0.1:$port; the client's output goes to $out/client.out and client.err"
  ticks=${ticks:-15000}
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$bin/src/app/client" --server "127.0.0.1:$port" --name player --players "$players" --ticks "$ticks" \
    --report-dir "$out" --window --screenshot "$out/window.png" "${channel_args[@]}" "${client_dev_args[@]}" "$@" >"$out/client.out" 2>"$out/client.err"
  code=$?
else
  ticks=${ticks:-100}
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$bin/src/app/client" --server "127.0.0.1:$port" --room window --name viewer --players 1 --ticks "$ticks" \
    --print-every "$ticks" --report-dir "$out" --window --guest-login --screenshot "$out/window.png" "${channel_args[@]}" "${client_dev_args[@]}" "$@" >"$out/client.out" 2>"$out/client.err"
  code=$?
fi
# A devserver gone before the client (a crash, or a kill from outside the run) leaves the client
# asking a link nothing answers, which reads like a client fault: say how it ended.
if ! kill -0 "$devserver_pid" 2>/dev/null; then
  wait "$devserver_pid"
  status=$?
  if ((status > 128)); then how="signal $((status - 128))"; else how="exit code $status"; fi
  echo "window.sh: the devserver ended before the client did ($how; see $out/devserver.err): nothing the client asked after that was answered" >&2
fi
[[ $code -eq 0 ]] || echo "window.sh: the client failed with $code (see $out/client.err)" >&2
exit $code
