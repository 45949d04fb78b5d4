# Sourced by the scripts that start a devserver: devserver_port FILE waits (up to 10 s) for the
# devserver whose output goes to FILE to print the port it listens on, and prints it (nothing
# when it did not start).
devserver_port() {
  local file=$1 port=""
  for _ in $(seq 200); do
    port=$(sed -n "s/^listening on .*:\([0-9]*\)$/\1/p" "$file")
    [[ -n $port ]] && break
    sleep 0.05
  done
  echo "$port"
}

# devserver_payment_host FILE prints the host the devserver whose output goes to FILE serves its
# payment callback on (read once its port is printed; nothing when it serves none).
devserver_payment_host() {
  sed -n "s|^payment web API on \(.*\):[0-9]*/.*$|\1|p" "$1"
}
