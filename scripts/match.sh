#!/usr/bin/env bash
# Plays one run over the devserver and checks that the peers agree and that it was settled.
#
# Starts the devserver on a free port (its accounts and recorded beacons in OUT/devserver-data;
# its channel endpoint and the payment callback on port 8001 of a loopback host of the run's own),
# two headless clients that log in as guests and are matched into one room by the game server
# (each keeps its account in OUT/client-NAME) and play the run's levels (at most --ticks ticks),
# waits for both, then compares every state hash and lockstep checksum the clients printed for
# the same tick, prints each client's levels, summary and a line per battle family (rewards,
# drops, talks, ...), and checks that the game server's database holds exactly one settlement
# row for each client's account in the room and task progress rows for it (the run counted the
# daily tasks and achievements the account holds). A full run (no --ticks) must also have passed
# every level of the run, and no client may report an unfilled hook. Exits 0 when
# all agree and both runs are settled, 1 when any disagree (the clients' desync reports are
# named), 2 when a client or the server failed or a settlement is missing, 3 when a full run
# ended with the party fallen and no revive left ("game over", at the same tick on both peers)
# and all else held.
#
#   scripts/match.sh [--bin BUILD_DIR] [--ticks N] [--out DIR] [--print-every N]
#                    [--kill-at TICK] [--hold-at TICK] [--loss PERCENT] [--perturb-tick N] [--record]
#                    [--developer-rooms] [--console TICK:TYPE:ARGUMENT] [--console-both TICK:TYPE:ARGUMENT]
#                    [--console-second TICK:TYPE:ARGUMENT]
#                    [--window-input FILE] [--window-joiner FILE] [--window-rejoin FILE] [--person-script FILE [--person-restart FILE]] [--person-host FILE] [--room NAME] [--screens DIR] [--seed N]
#                    [--restart-server-at TICK] [--kill-before-settling] [--kill-after-settled] [--kill-on-reward]
#                    [--away SECONDS] [--back-at TICK] [--leave-at TICK] [--adventure] [--mode MODE] [--kill-on-map]
#                    [--prologue] [--guide] [--guide-finished] [--levels NAME,NAME...] [--language NAME]
#                    [--deck-worn CARD,CARD...] [--stars N] [--bots-revive] [--time-scale N]
#
#   --kill-at TICK   kill the second client (SIGKILL) once it passed TICK, start it again: it
#                    rejoins the room and catches up. TICK is a tick of the run, or LEVEL+N: N
#                    ticks after the client passed LEVEL (how long a level lasts depends on the
#                    run's timing, so a point inside the next level is named that way); first+N
#                    is N ticks after the first level the client passed (an adventure's map
#                    chooses its levels)
#   --hold-at TICK   hold the second client back once it passed TICK (SIGSTOP, as --kill-at
#                    takes TICK): it sends and answers nothing, as behind a stalled link, for
#                    --away seconds (default 16), then goes on (SIGCONT) in the same process
#   --away SECONDS   a killed (or held) second client stays away that long before it is started
#                    again (past 5 s its hero is played by its takeover AI meanwhile)
#   --back-at TICK   a killed second client is started again once the first client passed TICK
#                    (as --kill-at takes it), so that it comes back at a point of the run rather
#                    than after a time (a level that begins while it is away is played without it)
#   --leave-at TICK  the second client gives up once it passed TICK: it leaves the match through
#                    its settings window, is settled as a forced exit and ends; the first plays on
#   --loss PERCENT   run server and clients in two network namespaces of their own, joined by a
#                    veth pair that drops PERCENT of the packets each way (nftables; needs root)
#   --perturb-tick N developer builds: the second client breaks determinism at tick N
#   --record         each client keeps its run in OUT/NAME.replay (`client --replay` plays it)
#   --developer-rooms the devserver hosts developer rooms (console commands run there)
#   --console C      developer builds: the first client types console command C at a tick
#   --console-both C developer builds: both clients type console command C at its tick
#   --console-second C developer builds: the second client types console command C at a tick
#   --restart-server-at TICK  kill the devserver (SIGKILL) once the first client passed TICK (as
#                    for --kill-at) and start it again on the same ports and data: the clients
#                    reconnect
#   --kill-before-settling    kill the second client between its last tick and its settlement
#                    (SIGKILL at its "final" line) and start it again: it settles the run it played
#   --kill-after-settled      kill the second client once it printed "settled" and start it again:
#                    it has nothing left to play and exits
#   --kill-on-reward developer builds: the second client keeps its card reward popup open for a
#                    few seconds; it is killed while the first one is open (its "reward" line)
#                    and started again: back in the level it shows the popup again and chooses
#   --window-input F developer builds: the first client plays in a window on a virtual display
#                    (Xvfb), its hero moved by the input events of script F (app/view/InputScript.h)
#   --window-joiner F developer builds: the second client is a person at a window on a virtual
#                    display: no bot presses its login screen or its lobby; the input events of
#                    script F log it in through the login panel and join the first client's room
#                    by its code, typed into the join popup (give the room a known name, --room)
#   --window-rejoin F with --window-joiner and a kill: the second window, started again, plays
#                    script F (the device has logged in before: the welcome panel's start)
#   --person-script F developer builds: a person's whole run at the second window (as --window-joiner
#                    F, in the room "person" unless --room names another): the pictures of every
#                    screen it passes and of every "shot" of its script go to --screens DIR
#                    (default OUT/person-screens) with their contact sheet, and the screen check's
#                    findings to DIR/screen-check.txt (printed); a step of the script that fails
#                    (a shot's panel not shown, a screen never reached) fails the run (exit 2), as
#                    does a finding of the screen check that tests/app/data/person-screen-known.txt
#                    does not list (the gaps known and left to their issues), as does a change
#                    of the script's that the game server's database does not hold for the
#                    person's account (the hunter rank, the sign-in, a mail read, the level
#                    road's reward claimed, a crystal pack paid and granted, the first-recharge
#                    offer's box claimed, with --adventure the map's run passed; with a fifth
#                    restart the pass's advance and level and the month card paid and granted,
#                    their rewards, the rebate's and a store offer;
#                    with a sixth a pet levelled, a skin bought and worn, a deck page; with a
#                    seventh a daily task's reward claimed and the demo's code redeemed, the
#                    code's mail taken, the diamonds and New Year money they brought, and the
#                    demo's accepting account added as a friend, both ways)
#                    A whole person's run (no --ticks) is given 20000 ticks.
#   --person-restart F with --person-script (may be given again): once the person closed the
#                    window at its script's end, the person starts the client again on the same
#                    device and plays script F (what a restart keeps, what the next login shows);
#                    the Nth restart's pictures go to SCREENS/after-restart-N and its screen check
#                    joins the run's
#   --person-host F  with --person-script or --window-joiner: the room's first client is a person
#                    too, at a window of its own, pressing what script F says (its login, the
#                    lobby's start and the game-type choice, which opens its room, and the run
#                    beside the second person). Its room's code is its own (its log and its join
#                    popup name it): the second client is started once it is in that room, its
#                    script's "{room}" (the code it types into the join popup) made that code. Its
#                    pictures go to SCREENS/host (with --person-script, or --screens); with
#                    --person-script their screen check joins the run's, and with --adventure its
#                    passed adventure run must be held by the game server too
#   --room NAME      the run's room, its code (default: match-PID); a joiner's script's "{room}"
#                    stands for it
#   --kill-on-map    kill the second client once it printed its first line of the adventure map
#                    and start it again: it comes back to the map's walk (the first client's bot
#                    presses the map's buttons only while the second is in the room)
#   --adventure      the room names the adventure map: the clients walk it before the level
#   --mode MODE      the mode to play: adventure (as --adventure), levels (the demo levels one
#                    after another through each warp gate, the default), or a mode the first
#                    client chooses on the game-type choice's pages and starts through the start
#                    panel of its room: longmap, difficult or abyss (the long map's harder
#                    pages: rooms of difficulty 1 and 2, which wait in the factor waiting
#                    room; the devserver makes new accounts ready for them: --factor-ready;
#                    a whole run of theirs, no --ticks, is given 30000 ticks),
#                    tower, endless, puppet-city or phantom-theater (the devserver makes new
#                    accounts with the last four unlocked: --modes-unlocked); the accounts pass
#                    the prologue first
#                    (as --prologue), which every mode's page waits for
#   --levels L       the run's levels are these scenes (both clients' --levels) instead of the demo run's
#   --prologue       each client's new account plays the prologue from the game-type choice first
#                    (its Begin), back in the lobby chooses the run, and opens the room as before
#   --guide          new accounts play the beginner guide's stage after their first login (else
#                    the devserver makes them with it played: --guide-finished)
#   --guide-finished new accounts start with the guide's stage played even where the run would play
#                    it (--guide, a window run): from the login straight to the lobby, for runs
#                    whose subject lies elsewhere
#   --seed N         the room's simulation seed (default: derived from the room's name, which
#                    differs from run to run)
#   --screens DIR    the first client writes a picture of each screen it passes into DIR
#                    (DIR/login.png, DIR/room.png, ...) and DIR/contact-sheet.png of them all
#   --language NAME  both clients show their texts in this language (English; default Chinese)
#   --deck-worn L    the devserver makes new accounts owning these cards and wearing them as their
#                    first page (its --deck-worn): the bots activate them in the run
#   --stars N        the devserver makes new accounts holding N stars (its --stars): their first
#                    star chest opens no star tour
#   --bots-revive    developer builds: a bot whose hero falls buys the revive its HUD offers (the
#                    first is free, the next cost diamonds), as a person would; else it stays down
#   --time-scale N   the devserver and both clients run their game time N times as fast as the
#                    wall clock (1 to 16; headless runs only, no window): the run plays N times
#                    faster with the same ticks; --away's seconds are game seconds (N times
#                    shorter on the wall clock)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/devserver-port.sh"
source "$(dirname "${BASH_SOURCE[0]}")/virtual-display.sh"

bin=build/release
ticks=15000
full=1  # no --ticks: the whole run, every level of it must be passed
out=""
print_every=100
kill_at=""
hold_at=""
loss=""
perturb=""
record=""
developer_rooms=()
console=""
console_both=""
console_second=""
window_input=""
window_joiner=""
window_rejoin=""
person_restarts=()
person=""
person_uid=""
person_host=""
host_uid=""
person_before=""
room=""
screens=""
language=""
seed=""
restart_at=""
kill_when=""
away=0
back_at=""
leave_at=""
adventure=""
mode=""
prologue=""
guide=""
guide_finished=""
levels=""
deck_worn=()
stars=()
bots_revive=""
time_scale=1
while (($#)); do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --ticks) ticks=$2; full=""; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --print-every) print_every=$2; shift 2 ;;
    --kill-at) kill_at=$2; shift 2 ;;
    --hold-at) hold_at=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --perturb-tick) perturb=$2; shift 2 ;;
    --record) record=1; shift ;;
    --developer-rooms) developer_rooms=(--developer-rooms); shift ;;
    --console) console=$2; shift 2 ;;
    --console-both) console_both=$2; shift 2 ;;
    --console-second) console_second=$2; shift 2 ;;
    --window-input) window_input=$2; shift 2 ;;
    --window-joiner) window_joiner=$2; shift 2 ;;
    --window-rejoin) window_rejoin=$2; shift 2 ;;
    --person-restart) person_restarts+=("$2"); shift 2 ;;
    --person-script) window_joiner=$2; person=1; shift 2 ;;
    --person-host) person_host=$2; shift 2 ;;
    --room) room=$2; shift 2 ;;
    --screens) screens=$2; shift 2 ;;
    --language) language=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --restart-server-at) restart_at=$2; shift 2 ;;
    --kill-before-settling) kill_when=final; shift ;;
    --kill-after-settled) kill_when=settled; shift ;;
    --kill-on-reward) kill_when=reward; shift ;;
    --kill-on-map) kill_when=map; shift ;;
    --away) away=$2; shift 2 ;;
    --back-at) back_at=$2; shift 2 ;;
    --leave-at) leave_at=$2; shift 2 ;;
    --adventure) adventure=1; shift ;;
    --mode)
      case $2 in
        adventure) adventure=1; mode="" ;;
        levels) adventure=""; mode="" ;;
        longmap|difficult|abyss|tower|endless|puppet-city|phantom-theater) mode=$2; adventure=""; prologue=1 ;;
        *) echo "match.sh: --mode: adventure, levels, longmap, difficult, abyss, tower, endless, puppet-city or phantom-theater" >&2; exit 2 ;;
      esac
      shift 2 ;;
    --prologue) prologue=1; shift ;;
    --guide) guide=1; shift ;;
    --guide-finished) guide_finished=1; shift ;;
    --levels) levels=$2; shift 2 ;;
    --deck-worn) deck_worn=(--deck-worn "$2"); shift 2 ;;
    --stars) stars=(--stars "$2"); shift 2 ;;
    --bots-revive) bots_revive=1; shift ;;
    --time-scale) time_scale=$2; shift 2 ;;
    *) echo "match.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

[[ -z $person_host || -n $window_joiner ]] || { echo "match.sh: --person-host goes with --person-script or --window-joiner" >&2; exit 2; }
[[ $away =~ ^[0-9]+$ ]] || { echo "match.sh: --away wants whole seconds" >&2; exit 2; }
[[ $time_scale =~ ^[0-9]+$ ]] && ((time_scale >= 1 && time_scale <= 16)) ||
  { echo "match.sh: --time-scale wants 1 to 16" >&2; exit 2; }
scaled=()
((time_scale > 1)) && scaled=(--time-scale "$time_scale")
# Game seconds on the wall clock.
wall_seconds() { awk -v s="$1" -v n="$time_scale" 'BEGIN { printf "%.3f", s / n }'; }
for t in "$kill_at" "$hold_at" "$restart_at" "$back_at"; do
  [[ -z $t || $t =~ ^[0-9]+$ || $t =~ ^[A-Za-z0-9_]+\+[0-9]+$ ]] ||
    { echo "match.sh: a tick is a number or LEVEL+TICKS, not '$t'" >&2; exit 2; }
done
# The client takes a plain tick only (0 to 10,000,000); refused there, it would just not leave.
[[ -z $leave_at || ( $leave_at =~ ^[0-9]{1,8}$ && 10#$leave_at -le 10000000 ) ]] ||
  { echo "match.sh: --leave-at wants a tick from 0 to 10000000, not '$leave_at'" >&2; exit 2; }

devserver=$bin/server/devserver/devserver
client=$bin/src/app/client
content_sign=$bin/tools/contentsign/content_sign
for exe in "$devserver" "$client" "$content_sign"; do
  [[ -x $exe ]] || { echo "match.sh: $exe is not built" >&2; exit 2; }
done
if [[ -z $out ]]; then out=$(mktemp -d "${TMPDIR:-/tmp}/match.XXXXXX"); fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

pids=()
ns_srv=""
ns_cli=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -n $ns_srv ]] && ip netns del "$ns_srv" 2>/dev/null || true
  [[ -n $ns_cli ]] && ip netns del "$ns_cli" 2>/dev/null || true
}
trap cleanup EXIT

address=127.0.0.1
in_srv=()
in_cli=()
if [[ -n $loss ]]; then
  [[ $loss =~ ^[0-9]+$ ]] && ((loss <= 100)) || { echo "match.sh: --loss wants 0 to 100" >&2; exit 2; }
  command -v ip >/dev/null && command -v nft >/dev/null || { echo "match.sh: --loss needs ip and nft" >&2; exit 2; }
  # Two namespaces of our own, joined by a veth pair; no traffic leaves them.
  tag=$$
  ns_srv=rgl-srv-$tag
  ns_cli=rgl-cli-$tag
  net=10.213.$((tag % 250)).
  ip netns add "$ns_srv"
  ip netns add "$ns_cli"
  ip link add "rgls$tag" netns "$ns_srv" type veth peer name "rglc$tag" netns "$ns_cli"
  ip -n "$ns_srv" addr add "${net}1/24" dev "rgls$tag"
  ip -n "$ns_cli" addr add "${net}2/24" dev "rglc$tag"
  for ns in "$ns_srv" "$ns_cli"; do
    ip -n "$ns" link set lo up
  done
  ip -n "$ns_srv" link set "rgls$tag" up
  ip -n "$ns_cli" link set "rglc$tag" up
  # Each packet crossing the link, either way, is dropped with the given chance.
  ip netns exec "$ns_cli" nft -f - <<EOF
table inet loss {
  chain in { type filter hook input priority 0; iifname "rglc$tag" numgen random mod 100 < $loss counter drop; }
  chain out { type filter hook output priority 0; oifname "rglc$tag" numgen random mod 100 < $loss counter drop; }
}
EOF
  address=${net}1
  in_srv=(ip netns exec "$ns_srv")
  in_cli=(ip netns exec "$ns_cli")
fi

# The content server's version file, signed with a key made for this run: the clients start up
# against it (no updates: they play the bundles the build made of assets/).
mkdir -p "$out/content/Android"
printf '3.16.0\n' >"$out/content/Android/Version.txt"
"$content_sign" keygen "$out/content.pub" "$out/content.key"
"$content_sign" sign "$out/content.key" "$out/content/Android"

# The channel's endpoint and the game's payment callback (port 8001, as the orders name it) on a
# loopback host of this run's own, so that runs can share a machine: the devserver takes one whose
# port 8001 is free, and a restart keeps it.
pay_host=loopback
[[ -n $loss ]] && pay_host=$address
# A person's window begins at the login screens and the lobby a new account reaches after the guide
# (unless the run's subject lies elsewhere: --guide-finished).
[[ -n $window_input || -n $window_joiner || -n $person_host ]] && guide=1
[[ -n $guide_finished ]] && guide=""
guide_flag=(--guide-finished)
[[ -n $guide ]] && guide_flag=()
# The modes the level road opens later are open to the run's new accounts.
case $mode in tower|endless|puppet-city|phantom-theater) guide_flag+=(--modes-unlocked) ;; esac
[[ $mode == difficult || $mode == abyss ]] && guide_flag+=(--factor-ready)
start_devserver() {  # output stem, room port, content port, beacon port, channel port
  "${in_srv[@]}" "$devserver" --address "$address" --port "$2" --data "$out/devserver-data" --content "$out/content" \
    --content-port "$3" ${4:+--http-port "$4"} --channel-port "${5:-0}" --payment-address "$pay_host" --payment-port 8001 \
    "${developer_rooms[@]}" "${guide_flag[@]}" "${deck_worn[@]}" "${stars[@]}" "${scaled[@]}" >"$out/$1.out" 2>"$out/$1.err" &
  pids+=($!)
  server_pid=$!
}
start_devserver devserver 0 0
port=$(devserver_port "$out/devserver.out")
[[ -n $port ]] || { echo "match.sh: the devserver did not start (see $out/devserver.err)" >&2; exit 2; }
channel=$(sed -n "s/^channel on \(.*\)$/\1/p" "$out/devserver.out")
[[ -n $channel ]] || { echo "match.sh: the devserver serves no channel (see $out/devserver.err)" >&2; exit 2; }
pay_host=$(devserver_payment_host "$out/devserver.out")
[[ -n $pay_host ]] || { echo "match.sh: the devserver serves no payment callback (see $out/devserver.err)" >&2; exit 2; }
beacons=$(sed -n "s/^beacons on .*:\([0-9]*\)$/\1/p" "$out/devserver.out")
cdn=$(sed -n "s/^content on \(.*\)$/\1/p" "$out/devserver.out")
[[ -n $cdn ]] || { echo "match.sh: the devserver serves no content (see $out/devserver.err)" >&2; exit 2; }

[[ -n $person && -z $room ]] && room=person
# A person fights slower than a bot: a whole run of the adventure's levels and map walks at the
# window takes nearly the ticks a bots' run is given.
[[ -n $person && -n $full ]] && ticks=20000
# The long map's harder pages cross two big maps of six levels each and end in a town, after the
# dark factor panel and its contract at the start (the bots start and skip there): a bots' whole
# run takes 10000 to 19000 ticks, as the draws give it short levels or the grass map's own.
[[ ( $mode == difficult || $mode == abyss ) && -n $full ]] && ticks=30000
room=${room:-match-$$}
common=(--server "$address:$port" --room "$room" --ticks "$ticks" --print-every "$print_every" --report-dir "$out")
[[ -n $seed ]] && common+=(--seed "$seed")
[[ -n $adventure ]] && common+=(--adventure)
[[ -n $mode ]] && common+=(--mode "$mode")
[[ -n $levels ]] && common+=(--levels "$levels")
[[ -n $beacons ]] && common+=(--log-server "http://$address:$beacons")
common+=(--cdn "$cdn/cdn.txt" --content-key "$out/content.pub")
# The clients take the channel's mobile path: the stand-in channel signs in and pays there.
common+=(--channel "$channel" --payment-host "$pay_host")
common+=("${scaled[@]}")
start_client() {  # name, output stem, extra args...
  local name=$1 stem=$2
  shift 2
  [[ -n $record ]] && set -- "$@" --record "$out/$stem.replay"
  "${in_cli[@]}" "$client" "${common[@]}" --name "$name" "$@" >"$out/$stem.out" 2>"$out/$stem.err" &
  pids+=($!)
  last_pid=$!
}

extra_a=()
[[ -n $console ]] && extra_a=(--console "$console")
[[ -n $console_both ]] && extra_a=(--console "$console_both")
if [[ -n $window_input || -n $window_joiner || -n $person_host ]]; then
  ((time_scale == 1)) || { echo "match.sh: --time-scale is for headless runs: a window draws at the wall clock's pace" >&2; exit 2; }
  command -v Xvfb >/dev/null || { echo "match.sh: a window needs Xvfb" >&2; exit 2; }
  for f in "$window_input" "$window_joiner" "$person_host"; do [[ -z $f || -f $f ]] || { echo "match.sh: no input script $f" >&2; exit 2; }; done
  start_virtual_display "$out" || { echo "match.sh: Xvfb did not start (see $out/xvfb.err)" >&2; exit 2; }
fi
if [[ -n $window_input ]]; then
  # The display libraries SDL loads keep allocations at exit that are not ours (see window.sh).
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  extra_a+=(--window --guest-login --input-script "$(cd "$(dirname "$window_input")" && pwd)/$(basename "$window_input")")
fi
person_screens=""
if [[ -n $person ]]; then
  person_screens=${screens:-$out/person-screens}
  mkdir -p "$person_screens"
  person_screens=$(cd "$person_screens" && pwd)
  rm -f "$person_screens"/*.png "$person_screens/screen-check.txt"
elif [[ -n $screens ]]; then
  mkdir -p "$screens"
  screens=$(cd "$screens" && pwd)
  [[ -n $person_host ]] || extra_a+=(--screens "$screens")
fi
if [[ -n $person_host ]]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  # The room's first person logs in at its own window and opens its room from the lobby; it has
  # the second person's time.
  extra_a+=(--window --timeout $((ticks / 50 * 3 + 480)) --input-script "$(cd "$(dirname "$person_host")" && pwd)/$(basename "$person_host")")
  host_screens=${person_screens:-$screens}
  if [[ -n $host_screens ]]; then
    host_screens=$host_screens/host
    mkdir -p "$host_screens"
    rm -f "$host_screens"/*.png "$host_screens/screen-check.txt"
    extra_a+=(--screens "$host_screens")
  fi
fi
[[ -n $prologue ]] && extra_a+=(--prologue)
[[ -n $language ]] && extra_a+=(--language "$language")
# The first client opens the run's room from its lobby; the second joins it by its code.
extra_b=(--join)
if [[ -n $window_joiner ]]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  # The person at the second window joins by the code its script types ("{room}": the run's
  # room, or the room the first person opened); it has the bots' time.
  extra_b=(--window --timeout $((ticks / 50 * 3 + 480)) --input-script "$out/bob-input.txt")
  [[ -n $person ]] && extra_b+=(--screens "$person_screens")
fi
[[ -n $perturb ]] && extra_b+=(--perturb-tick "$perturb")
[[ -n $console_both ]] && extra_b+=(--console "$console_both")
[[ -n $console_second ]] && extra_b+=(--console "$console_second")
[[ -n $leave_at ]] && extra_b+=(--leave-at "$leave_at")
[[ $kill_when == reward ]] && extra_b+=(--reward-wait 5)
# The first client chooses the way only while the second is in the room: whichever of them leads,
# the walk waits for the killed one to come back.
[[ $kill_when == map ]] && extra_a+=(--map-waits-for-party)
[[ -n $prologue ]] && extra_b+=(--prologue)
[[ -n $language ]] && extra_b+=(--language "$language")
if [[ -n $bots_revive ]]; then
  [[ -n $person_host ]] || extra_a+=(--bot-revives)
  [[ -n $window_joiner ]] || extra_b+=(--bot-revives)
fi
start_client alice alice "${extra_a[@]}"
pid_a=$last_pid
code=$room
if [[ -n $person_host ]]; then
  # The first person's room has a code of its own, made as it opened the room: the second is
  # told it once it is there (as a person reads it off the other's join popup).
  code=""
  while [[ -z $code ]]; do
    # (alice.err may not exist yet: its client's redirection runs in the background)
    code=$(sed -n 's/^client alice: lobby: in the room \(.*\)$/\1/p' "$out/alice.err" 2>/dev/null | head -n 1 || true)
    [[ -n $code ]] && break
    kill -0 "$pid_a" 2>/dev/null || { echo "match.sh: alice ended before it was in a room of its own (see $out/alice.err)" >&2; exit 2; }
    sleep 0.2
  done
  echo "alice opened the room $code"
fi
[[ -z $window_joiner ]] || sed "s|{room}|$code|g" "$window_joiner" >"$out/bob-input.txt"
start_client bob bob "${extra_b[@]}"
pid_b=$last_pid

# Waits until a client (name, pid) printed a line of its output matching an awk condition
# (what the condition waits for is named in the failure).
wait_for() {  # name, pid, awk condition, what
  while ! awk "$3 { found = 1 } END { exit !found }" "$out/$1.out" 2>/dev/null; do
    if ! kill -0 "$2" 2>/dev/null; then echo "match.sh: $1 ended before $4" >&2; exit 2; fi
    sleep 0.02
  done
}
# The awk condition of "the client passed TICK", TICK as --kill-at takes it.
passed_tick() {
  if [[ $1 == first+* ]]; then
    echo "!seen && \$1 == \"level\" && \$3 == \"passed\" { base = \$4 + 0; seen = 1 }
          seen && \$1 == \"hash\" && \$2 + 0 >= base + ${1##*+}"
  elif [[ $1 == *+* ]]; then
    echo "\$1 == \"level\" && \$2 == \"${1%+*}\" && \$3 == \"passed\" { base = \$4 + 0; seen = 1 }
          seen && \$1 == \"hash\" && \$2 + 0 >= base + ${1##*+}"
  else
    echo "\$1 == \"hash\" && \$2 + 0 >= $1"
  fi
}
# Kills the second client (SIGKILL) and starts it again.
restart_bob() {  # when, for the log
  kill -9 "$pid_b"
  wait "$pid_b" 2>/dev/null || true
  if ((away > 0)); then
    echo "killed bob $1; away for $away s"
    sleep "$(wall_seconds "$away")"
  fi
  if [[ -n $back_at ]]; then
    echo "killed bob $1; away until alice passed $back_at"
    wait_for alice "$pid_a" "$(passed_tick "$back_at")" "tick $back_at"
  fi
  echo "killed bob $1; starting it again"
  local again=("${extra_b[@]}")
  if [[ -n $window_rejoin ]]; then
    for i in "${!again[@]}"; do
      [[ ${again[$i]} == --input-script ]] && again[i+1]="$(cd "$(dirname "$window_rejoin")" && pwd)/$(basename "$window_rejoin")"
    done
  fi
  start_client bob bob.2 "${again[@]}"
  pid_b=$last_pid
}

failed=0
lost=()
if [[ -n $restart_at ]]; then
  # Once the first client passed the tick, the devserver is killed and started again on the
  # same ports and data.
  wait_for alice "$pid_a" "$(passed_tick "$restart_at")" "tick $restart_at"
  kill -9 "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  echo "killed the devserver after tick $restart_at; starting it again"
  start_devserver devserver.2 "$port" "${cdn##*:}" "$beacons" "${channel##*:}"
  [[ -n $(devserver_port "$out/devserver.2.out") ]] || { echo "match.sh: the devserver did not start again (see $out/devserver.2.err)" >&2; exit 2; }
fi
if [[ -n $kill_when ]]; then
  wait_for bob "$pid_b" "\$1 == \"$kill_when\"" "its $kill_when line"
  restart_bob "at its $kill_when line"
fi
if [[ -n $kill_at ]]; then
  # Once the second client passed the tick it is killed and started again.
  wait_for bob "$pid_b" "$(passed_tick "$kill_at")" "tick $kill_at"
  restart_bob "after tick $kill_at"
fi
if [[ -n $hold_at ]]; then
  # Once the second client passed the tick it is held back, then let go on in the same process.
  wait_for bob "$pid_b" "$(passed_tick "$hold_at")" "tick $hold_at"
  kill -STOP "$pid_b"
  echo "held bob after tick $hold_at for $((away > 0 ? away : 16)) s"
  sleep "$(wall_seconds "$((away > 0 ? away : 16))")"
  kill -CONT "$pid_b"
  echo "let bob go on"
fi

status_a=0
status_b=0
wait "$pid_a" || status_a=$?
# The first person's screen check joins the run's.
[[ -n $person_host && -n $person ]] && sed "s|^|host/|" "$person_screens/host/screen-check.txt" >>"$person_screens/screen-check.txt" 2>/dev/null || true
wait "$pid_b" || status_b=$?
restart=0
for again_script in "${person_restarts[@]}"; do
  [[ -n $person ]] || break
  [[ -f $again_script ]] || { echo "match.sh: no input script $again_script" >&2; exit 2; }
  if ((status_b != 0)); then
    echo "bob failed (exit $status_b): not started again"
    break
  fi
  # The person starts the client again: the same device, the next script, its own pictures.
  restart=$((restart + 1))
  dir=$person_screens/after-restart-$restart
  mkdir -p "$dir"
  rm -f "$dir"/*.png "$dir/screen-check.txt"
  again=("${extra_b[@]}")
  for i in "${!again[@]}"; do
    [[ ${again[$i]} == --input-script ]] && again[i+1]="$(cd "$(dirname "$again_script")" && pwd)/$(basename "$again_script")"
    [[ ${again[$i]} == --screens ]] && again[i+1]=$dir
  done
  # The seventh restart's claims are read against the balances it begins with: nothing else of
  # its script spends or earns.
  if ((restart == 7)) && command -v sqlite3 >/dev/null; then
    read -r _ _ before_uid < <(grep -h "^settled " "$out/bob.out" | tail -n 1) || true
    person_before=$(sqlite3 "file:$out/devserver-data/accounts.db?mode=ro" \
      "SELECT diamond, new_year_money FROM accounts WHERE uid = '${before_uid//\'/}';")
  fi
  echo "bob closed its window; the person starts it again ($again_script)"
  start_client bob "bob.again-$restart" "${again[@]}"
  wait "$last_pid" || status_b=$?
  sed "s|^|after-restart-$restart/|" "$dir/screen-check.txt" >>"$person_screens/screen-check.txt" 2>/dev/null || true
done

# Every "room", "hash", "checksum" and "final" value of every output, compared per tick across
# outputs.
verdict=$(awk '
  $1 == "room" || $1 == "hash" || $1 == "checksum" || $1 == "final" {
    key = $1 " " $2
    if (!(key in value)) { value[key] = $3; first[key] = FILENAME; keys++ }
    else if (value[key] != $3) { bad++; if (bad <= 5) printf "disagree: %s: %s in %s, %s in %s\n", key, value[key], first[key], $3, FILENAME }
    else same++
  }
  END { printf "compared %d values of %d ticks: %d disagree\n", same + bad, keys, bad + 0; exit bad > 0 }
' "$out"/*.out) && agree=1 || agree=0
echo "$verdict"

# Each client's run: its end, its summary, and its settlement as the game server's database
# holds it (exactly one row for the account and the room).
db=$out/devserver-data/accounts.db
for stem in alice bob; do
  # The last output of the client that ended its run (a client started again after settling
  # ends without playing).
  f=$out/$stem.out
  [[ -f $out/$stem.2.out ]] && grep -q "^final " "$out/$stem.2.out" && f=$out/$stem.2.out
  left=""
  if grep -q "^final " "$f"; then
    echo "$stem: $(grep "^final " "$f")"
  elif grep -q "^left " "$f"; then
    left=1
    echo "$stem: $(grep "^left " "$f")"
  else
    echo "$stem: did not finish (see ${f%.out}.err)"
    failed=1
    continue
  fi
  grep -h "^level " "$out/$stem.out" "$out/$stem".*out 2>/dev/null | awk -v who="$stem" '!seen[$0]++ { print who ": " $0 }' || true
  if [[ -n $full && -z $left ]]; then
    # A run that stalls in a level and is cut by the tick limit is no finished run.
    want=$(grep -h "^run levels " "$out/$stem.out" "$out/$stem".*out 2>/dev/null | awk '{ print $3 }' | tail -n 1)
    passed=$({ grep -h "^level .* passed " "$out/$stem.out" "$out/$stem".*out 2>/dev/null || true; } | awk '{ print $2 }' | sort -u | wc -l)
    if [[ -z $want || $passed -lt $want ]]; then
      echo "$stem: passed $passed of ${want:-?} levels"
      # The party fell with no revive left: the run ended as the game ends it (exit 3 when
      # nothing else failed), not stalled.
      over=$(grep -h "^game over " "$out/$stem.out" "$out/$stem".*out 2>/dev/null | awk '{ print $3 }' | tail -n 1)
      if [[ -n $over ]]; then
        echo "$stem: the party lost at tick $over"
        lost+=("$over")
      else
        failed=1
      fi
    fi
  fi
  summary=$(grep "^summary " "$f" | tail -n 1 || true)
  [[ -n $summary ]] && echo "$stem: $summary"
  # What each family of the battle did over the run (an empty family reads 0).
  grep "^family " "$f" | awk -v who="$stem" '!seen[$0]++ { print who ": " $0 }' || true
  read -r _ settled_room settled_uid < <(grep -h "^settled " "$out/$stem".*out "$out/$stem.out" 2>/dev/null | tail -n 1) || true
  if [[ -z ${settled_uid:-} ]]; then
    echo "$stem: the game server did not confirm a settlement"
    failed=1
  elif ! command -v sqlite3 >/dev/null; then
    echo "$stem: settled in $settled_room (sqlite3 missing: the database was not read)"
  else
    rows=$(sqlite3 "file:$db?mode=ro" "SELECT COUNT(*) FROM settlements WHERE uid = '${settled_uid//\'/}' AND room_id = '${settled_room//\'/}';")
    echo "$stem: settlement rows in the database for $settled_uid in $settled_room: $rows"
    [[ $rows == 1 ]] || failed=1
    tasks=$(sqlite3 "file:$db?mode=ro" "SELECT COUNT(*) FROM task_progress WHERE uid = '${settled_uid//\'/}';")
    echo "$stem: task progress rows in the database for $settled_uid: $tasks"
    # The game server counts a level once the relay played it for three seconds: a run cut
    # shorter than that (tick 150 at 50 a second, with room for the waiting room) settles none.
    ticks=$(awk '{ for (i = 1; i < NF; i++) if ($i == "ticks") print $(i + 1) }' <<<"$summary" | tail -n 1)
    if ((${ticks:-0} >= 250)); then ((tasks > 0)) || failed=1; fi
  fi
  [[ $stem == bob ]] && person_uid=${settled_uid:-}
  [[ $stem == alice ]] && host_uid=${settled_uid:-}
  settled_uid=""
done
# A seam the running game must fill that was called empty is a run that silently did less.
if grep -h "unfilled hook: " "$out"/*.err 2>/dev/null | sort -u; then
  echo "a hook the run needs was left unfilled; outputs in $out"
  failed=1
fi
grep -h "^desync " "$out"/*.out || true
if [[ -n $loss ]]; then
  dropped=$(ip netns exec "$ns_cli" nft list table inet loss | awk '/counter/ { for (i = 1; i <= NF; i++) if ($i == "packets") n += $(i + 1) } END { print n + 0 }')
  echo "the link dropped $dropped packets ($loss% each way)"
fi

if [[ -n $person ]]; then
  # What the person's client reported of its script, and what the screen check found.
  grep -h "input script" "$out"/bob*.err || true
  shots=$(ls "$person_screens"/*.png "$person_screens"/after-restart-*/*.png 2>/dev/null | grep -vc "/contact-sheet.png$" || true)
  echo "bob: $shots pictures in $person_screens"
  if [[ -n $person_host ]]; then
    grep -h "input script" "$out/alice.err" || true
    shots=$(ls "$person_screens"/host/*.png 2>/dev/null | grep -vc "/contact-sheet.png$" || true)
    echo "alice: $shots pictures in $person_screens/host"
  fi
  if [[ -s $person_screens/screen-check.txt ]]; then
    echo "the screen check found $(wc -l <"$person_screens/screen-check.txt") problems:"
    cat "$person_screens/screen-check.txt"
  else
    echo "the screen check found nothing"
  fi
  # What the person's script changed, as the game server's database holds it: each a count of
  # rows of the person's account that must not be 0 once the steps that make them were played.
  # The crystal packs are the gift-pack window's crystal page: packs 1000003 to 1000008.
  if [[ -n ${person_uid:-} ]] && command -v sqlite3 >/dev/null; then
    u=${person_uid//\'/}
    person_checks=(
      "hunter rank reached|SELECT COUNT(*) FROM accounts WHERE uid = '$u' AND hunter_level >= 1"
      "days signed in on the hub|SELECT IFNULL(SUM(daily_days), 0) FROM sign_ins WHERE uid = '$u'"
      "mails read|SELECT COUNT(*) FROM mails WHERE uid = '$u' AND status <> 0"
      "level road rewards claimed|SELECT COUNT(*) FROM claims WHERE uid = '$u' AND kind = 2"
      "crystal packs paid through the channel and granted|SELECT COUNT(*) FROM orders WHERE uid = '$u' AND gift_pack_id BETWEEN 1000003 AND 1000008 AND paid = 1 AND granted = 1"
      "first-recharge boxes claimed|SELECT COUNT(*) FROM claims WHERE uid = '$u' AND kind = 6"
    )
    # An adventure's run: the game server counts its settlement under the map's own count rows.
    [[ -n $adventure ]] && person_checks+=(
      "an adventure map's run passed|SELECT COUNT(*) FROM passed_counts WHERE uid = '$u' AND row_id LIKE 'BigMapGrass-%'")
    # The hero window's talent tab (the fourth restart): a talent learned on a page, whose talent
    # level lets the ladder promote to rank 3 once the run made rank 2. The deck editor and the skin
    # arrow change nothing the server keeps there (no card owned yet, no skin affordable).
    ((${#person_restarts[@]} >= 4)) &&
      person_checks+=("talents learned on a page|SELECT COUNT(*) FROM page_talents WHERE uid = '$u' AND level > 0"
        "hunter rank 3 reached|SELECT COUNT(*) FROM accounts WHERE uid = '$u' AND hunter_level >= 3")
    # The fifth restart buys at the window: the pass's advance and a level, the month card through
    # the channel, each granted; the pass's rewards, the card's chest and the rebate's claimed; an
    # offer of the base card store sold (its count is kept negated).
    ((${#person_restarts[@]} >= 5)) && person_checks+=(
      "battle pass advances paid through the channel and granted|SELECT COUNT(*) FROM orders WHERE uid = '$u' AND gift_pack_id = 1000009 AND paid = 1 AND granted = 1"
      "battle pass levels paid through the channel and granted|SELECT COUNT(*) FROM orders WHERE uid = '$u' AND gift_pack_id = 1000012 AND paid = 1 AND granted = 1"
      "battle pass rewards claimed, free and paid|SELECT COUNT(*) = 2 FROM (SELECT DISTINCT kind FROM claims WHERE uid = '$u' AND kind IN (4, 5))"
      "month cards paid through the channel and granted|SELECT COUNT(*) FROM month_cards WHERE uid = '$u' AND month_buys >= 1 AND month_until > 0"
      "month-card chests claimed|SELECT COUNT(*) FROM month_cards WHERE uid = '$u' AND claimed_day >= 0"
      "rebate fluorite boxes claimed|SELECT COUNT(*) FROM claims WHERE uid = '$u' AND kind = 7"
      "rebates of a pack claimed|SELECT COUNT(*) FROM claims WHERE uid = '$u' AND kind = 8"
      "store offers bought|SELECT COUNT(*) FROM shop_offers WHERE uid = '$u' AND shop = 'BaseCardShop' AND num < 0"
    )
    # The sixth restart spends what the runs and buys left: the owl bought and levelled past the
    # level 1 a pet starts at, the hero's next skin bought and worn, and the card the rank-3
    # summon gave put on a deck page.
    ((${#person_restarts[@]} >= 6)) && person_checks+=(
      "pets levelled|SELECT COUNT(*) FROM pets WHERE uid = '$u' AND star >= 1 AND level >= 2"
      "hero skins bought|SELECT COUNT(*) FROM hero_skins WHERE uid = '$u'"
      "a bought skin worn|SELECT COUNT(*) FROM heroes WHERE uid = '$u' AND cur_skin <> 0"
      "deck pages holding a card|SELECT COUNT(*) FROM card_pages WHERE uid = '$u' AND cards <> ''"
      "deck edits counted|SELECT COUNT(*) FROM accounts WHERE uid = '$u' AND deck_edited > 0"
    )
    # The seventh restart claims the day's finished daily tasks and redeems the demo's code, whose
    # mail it takes: the balances rise by the tasks' rewards (their config rows) and the code's.
    # It also adds the demo's accepting account as a friend, which the server holds both ways.
    if ((${#person_restarts[@]} >= 7)); then
      person_checks+=(
        "daily task rewards claimed|SELECT COUNT(*) FROM claims WHERE uid = '$u' AND kind = 0"
        "the demo's code redeemed|SELECT COUNT(*) FROM redeem_claims WHERE uid = '$u' AND code = 'WELCOME2026'"
        "the code's mail taken|SELECT COUNT(*) FROM mails m JOIN mail_items i ON i.mail_id = m.mail_id WHERE m.uid = '$u' AND m.status = 2 AND m.sender = '系统' AND i.type = 0 AND i.num = 200"
        "a friend added at the window|SELECT COUNT(*) = 2 FROM friends WHERE (uid = '$u' AND friend_uid = 'demo_lanlan') OR (uid = 'demo_lanlan' AND friend_uid = '$u')"
      )
      want_diamond=200 want_money=0
      while read -r task; do
        [[ -n $task ]] || continue
        read -r type num < <(awk -F'$' -v id="$task" '$1 == id { print $3, $4 }' "$(dirname "${BASH_SOURCE[0]}")/../assets/Config/DailyTaskConfig.txt")
        if [[ ${type:-} == 0 ]]; then want_diamond=$((want_diamond + num)); fi
        if [[ ${type:-} == 1 ]]; then want_money=$((want_money + num)); fi
      done < <(sqlite3 "file:$db?mode=ro" "SELECT id FROM claims WHERE uid = '$u' AND kind = 0;")
      read -r was_diamond was_money <<<"${person_before//|/ }"
      read -r now_diamond now_money < <(sqlite3 -separator ' ' "file:$db?mode=ro" "SELECT diamond, new_year_money FROM accounts WHERE uid = '$u';")
      echo "bob on the game server: diamonds ${was_diamond:-?} -> $now_diamond (the claims bring $want_diamond), New Year money ${was_money:-?} -> $now_money (the claims bring $want_money)"
      if [[ -z $was_diamond ]] || ((now_diamond - was_diamond != want_diamond || now_money - was_money != want_money)); then
        echo "bob: the person's balances did not rise by what the claimed tasks and the code give"
        failed=1
      fi
    fi
    for check in "${person_checks[@]}"; do
      n=$(sqlite3 "file:$db?mode=ro" "${check#*|};")
      echo "bob on the game server: ${check%%|*}: $n"
      [[ ${n:-0} != 0 ]] || { echo "bob: the game server does not hold the person's ${check%%|*}"; failed=1; }
    done
  fi
  # The first person's run, as the game server holds it: its account's adventure map passed.
  if [[ -n $person_host && -n $adventure ]] && command -v sqlite3 >/dev/null; then
    if [[ -z ${host_uid:-} ]]; then
      echo "alice: the game server confirmed no settlement of the first person"
      failed=1
    else
      n=$(sqlite3 "file:$db?mode=ro" "SELECT COUNT(*) FROM passed_counts WHERE uid = '${host_uid//\'/}' AND row_id LIKE 'BigMapGrass-%';")
      echo "alice on the game server: an adventure map's run passed: $n"
      [[ ${n:-0} != 0 ]] || { echo "alice: the game server does not hold the first person's adventure map's run passed"; failed=1; }
    fi
  fi
  # Each line of the known list is a piece of a finding ("ELEMENT PROBLEM"), on any screen.
  known=$(dirname "${BASH_SOURCE[0]}")/../tests/app/data/person-screen-known.txt
  new=$(grep -v '^#' "$known" 2>/dev/null | grep -v '^$' | grep -vFf - "$person_screens/screen-check.txt" 2>/dev/null || true)
  [[ -f $known ]] || new=$(cat "$person_screens/screen-check.txt" 2>/dev/null || true)
  if [[ -n $new ]]; then
    echo "the screen check found problems the known list does not hold:"
    echo "$new"
    failed=1
  fi
fi
if ((agree == 0)) || grep -q "^desync " "$out"/*.out; then
  echo "the peers disagree; outputs and desync reports in $out"
  exit 1
fi
if ((failed || status_a > 1 || status_b > 1)); then
  echo "a client failed; outputs in $out"
  exit 2
fi
if ((${#lost[@]})); then
  # Both peers lost at the same tick, or one of them stalled where the other lost.
  if ((${#lost[@]} != 2)) || [[ ${lost[0]} != "${lost[1]}" ]]; then
    echo "the peers did not lose alike (${lost[*]}); outputs in $out"
    exit 2
  fi
  echo "the party lost the run; outputs in $out"
  exit 3
fi
echo "the peers agree; outputs in $out"
