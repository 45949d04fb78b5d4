#!/usr/bin/env bash
# Buys a gift pack in the client through the stand-in channel and checks that it reaches the
# player once. Starts the devserver with its channel endpoint and its payment callback (port 8001
# of a loopback host of this run's own); a client (developer build) logs in once as a new guest,
# whose account is then raised past its guide and hunter rank 1 in the devserver's database (as
# play would raise it); the client logs in again, is greeted by the login poster, presses the
# poster's buy button and pays on the channel's pay page (its bot presses the page's button);
# the lobby's diamond counter must then show the pack's 80 diamonds more (its own 60 and the 20 of
# its reward box, which the server opens), and the database must hold one paid order of the
# account, granted.
#
#   scripts/purchase.sh [--bin BUILD_DIR] [--out DIR] [--cancel-first] [--stop-server SECONDS | --kill-client]
#
#   --cancel-first   the first pay page is cancelled: nothing is granted, the poster's buy button
#                    is given back and the bot buys again (the database then holds the cancelled
#                    order unpaid beside the paid one)
#   --stop-server S  the devserver is killed right after the payment (before the client's
#                    confirmation, a second later) and started again S seconds later on the same
#                    ports and data: the client reconnects, and that login grants the order
#   --kill-client    the client is killed right after the payment and started again: its next
#                    login grants the order
#
# Exit codes: 0 the diamonds came once, 1 they did not (or came twice), 2 setup failed.
set -uo pipefail
bin=build/debug out= stop_server= kill_client= cancel_first=
while [[ $# -gt 0 ]]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --stop-server) stop_server=$2; shift 2 ;;
    --kill-client) kill_client=1; shift ;;
    --cancel-first) cancel_first=1; shift ;;
    *) echo "purchase.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ -z $stop_server || $stop_server =~ ^[0-9]{1,3}$ ]] || { echo "purchase.sh: --stop-server wants seconds" >&2; exit 2; }
source "$(dirname "${BASH_SOURCE[0]}")/devserver-port.sh"
devserver=$bin/server/devserver/devserver
client=$bin/src/app/client
for exe in "$devserver" "$client"; do
  [[ -x $exe ]] || { echo "purchase.sh: $exe is not built" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "purchase.sh: needs sqlite3" >&2; exit 2; }
if [[ -z $out ]]; then out=$(mktemp -d "${TMPDIR:-/tmp}/purchase.XXXXXX"); fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# The devserver takes a loopback host whose port 8001 is free (runs share a machine); a restart
# keeps the one it took.
pay_host=loopback
start_devserver() {  # output stem, room port, channel port
  "$devserver" --address 127.0.0.1 --port "$2" --data "$out/devserver-data" --channel-port "$3" \
    --payment-address "$pay_host" --payment-port 8001 >"$out/$1.out" 2>"$out/$1.err" &
  pids+=($!)
  server_pid=$!
}
start_devserver devserver 0 0
port=$(devserver_port "$out/devserver.out")
[[ -n $port ]] || { echo "purchase.sh: the devserver did not start (see $out/devserver.err)" >&2; exit 2; }
channel=$(sed -n "s/^channel on \(.*\)$/\1/p" "$out/devserver.out")
pay_host=$(devserver_payment_host "$out/devserver.out")
[[ -n $pay_host ]] || { echo "purchase.sh: the devserver serves no payment callback (see $out/devserver.err)" >&2; exit 2; }

start_client() {  # output stem, purchase aid
  "$client" --server "127.0.0.1:$port" --name buyer --report-dir "$out" --timeout 120 \
    --channel "$channel" --payment-host "$pay_host" --lobby-purchase "$2" >"$out/$1.out" 2>"$out/$1.err" &
  pids+=($!)
  client_pid=$!
}
# wait_line FILE EXTENDED-REGEX SECONDS: the first matching line (nothing after the time).
wait_line() {
  local line
  for _ in $(seq $(($3 * 10))); do
    line=$(grep -E -m1 "$2" "$1" 2>/dev/null) && { echo "$line"; return 0; }
    sleep 0.1
  done
  return 1
}
stop() {  # pid
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# The new guest's first login; the account is then raised.
start_client first watch
account=$(wait_line "$out/first.out" '^account ' 90) || { echo "purchase.sh: the first login did not finish (see $out/first.err)" >&2; exit 2; }
stop "$client_pid"
uid=$(awk '{print $2}' <<<"$account")
[[ $uid =~ ^[A-Za-z0-9_-]+$ ]] || { echo "purchase.sh: no account in '$account'" >&2; exit 2; }
db=$out/devserver-data/accounts.db
sqlite3 "$db" "UPDATE accounts SET hunter_level = 2, is_finish_guide = 1 WHERE uid = '$uid';"

start_client buyer "$([[ -n $cancel_first ]] && echo cancel || echo buy)"
account=$(wait_line "$out/buyer.out" '^account ' 60) || { echo "purchase.sh: the second login did not finish (see $out/buyer.err)" >&2; exit 2; }
before=$(sed -n 's/.* diamond \([0-9]*\) .*/\1/p' <<<"$account")
expected=$((before + 60 + 20))
echo "account $uid holds $before diamonds"
if [[ -n $cancel_first ]]; then
  cancelled=$(wait_line "$out/buyer.out" '^channel pay page cancelled order ' 60) ||
    { echo "purchase.sh: the first pay page was not cancelled (see $out/buyer.err)" >&2; exit 1; }
  echo "$cancelled"
  order=${cancelled##* }
  [[ $order =~ ^[A-Za-z0-9]+$ ]] || { echo "purchase.sh: no order in '$cancelled'" >&2; exit 1; }
  # Nothing paid nor shown for it (the next purchase may follow at once: only its own order's
  # payment counts here).
  if [[ $(sqlite3 "file:$db?mode=ro" "SELECT paid FROM orders WHERE order_number = '$order';") != 0 ]]; then
    echo "purchase.sh: the cancelled order $order was paid" >&2
    exit 1
  fi
fi
paid=$(wait_line "$out/buyer.out" '^channel pay page confirmed order ' 60) ||
  { echo "purchase.sh: the channel's pay page was not confirmed (see $out/buyer.err)" >&2; exit 1; }
echo "$paid"
watched=$out/buyer.out
if [[ -n $stop_server ]]; then
  stop "$server_pid"
  echo "killed the devserver after the payment; starting it again in ${stop_server}s"
  sleep "$stop_server"
  start_devserver devserver.2 "$port" "${channel##*:}"
  [[ -n $(devserver_port "$out/devserver.2.out") ]] || { echo "purchase.sh: the devserver did not start again (see $out/devserver.2.err)" >&2; exit 2; }
elif [[ -n $kill_client ]]; then
  stop "$client_pid"
  echo "killed the client after the payment; starting it again"
  start_client again watch
  watched=$out/again.out
fi
if ! wait_line "$watched" "^lobby diamonds $expected\$" 60 >/dev/null; then
  echo "purchase.sh: the lobby never showed $expected diamonds (see $watched)" >&2
  exit 1
fi
echo "the lobby shows $expected diamonds"
# Nothing more comes: one grant.
sleep 3
granted=$(sqlite3 "file:$db?mode=ro" "SELECT COUNT(*) FROM orders WHERE uid = '$uid' AND paid = 1 AND granted = 1;")
orders=$(sqlite3 "file:$db?mode=ro" "SELECT COUNT(*) FROM orders WHERE uid = '$uid' AND paid = 1;")
placed=$(sqlite3 "file:$db?mode=ro" "SELECT COUNT(*) FROM orders WHERE uid = '$uid';")
[[ $placed == $((${cancel_first:-0} + 1)) ]] || { echo "purchase.sh: $placed orders placed" >&2; exit 1; }
if grep -E "^lobby diamonds " "$watched" | tail -1 | grep -qvx "lobby diamonds $expected" || [[ $granted != 1 || $orders != 1 ]]; then
  echo "purchase.sh: granted $granted of $orders paid orders; the lobby's last count: $(grep -E '^lobby diamonds ' "$watched" | tail -1)" >&2
  exit 1
fi
echo "one paid order, granted once"
exit 0
