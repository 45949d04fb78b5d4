# Sourced by the scripts that open windows: start_virtual_display DIR starts Xvfb (its display
# number in DIR/display, its output in DIR/xvfb.out and DIR/xvfb.err), adds it to the caller's
# pids array for its clean-up, exports DISPLAY and returns 0; 1 when Xvfb did not start.
start_virtual_display() {
  local dir=$1
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 2400x1600x24 -nolisten tcp >"$dir/xvfb.out" 2>"$dir/xvfb.err" &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [[ -s $dir/display ]] && break; sleep 0.05; done
  [[ -s $dir/display ]] || return 1
  export DISPLAY=":$(head -n1 "$dir/display")"
}
