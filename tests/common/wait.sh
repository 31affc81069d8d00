# Sourced by the test scripts: waiting on a condition, with every time-out on one scale.
# PROJECT1_TEST_TIME_SCALE (default 1) stretches all of them at once, for a slow or busy machine;
# the GUI harness (tests/gui/gui_harness.cpp) reads the same variable.
time_scale=${PROJECT1_TEST_TIME_SCALE:-1}

# scaled SECONDS: the time-out on this machine's scale, in seconds.
scaled() { awk -v seconds="$1" -v scale="$time_scale" 'BEGIN { print seconds * scale }'; }

# wait_until SECONDS COMMAND [ARGS...]: runs the command every 50 ms until it succeeds; status 1
# when it has not within the (scaled) time-out.
wait_until() {
  local deadline
  deadline=$(($(date +%s%N) + $(awk -v seconds="$1" -v scale="$time_scale" \
    'BEGIN { printf "%.0f", seconds * scale * 1e9 }')))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# tries SECONDS INTERVAL: how many turns of a polling loop that sleeps INTERVAL seconds a turn
# make up the (scaled) time-out: for _ in $(seq "$(tries 10 0.25)"); do ...; sleep 0.25; done
tries() {
  awk -v seconds="$1" -v interval="$2" -v scale="$time_scale" \
    'BEGIN { turns = seconds * scale / interval; printf "%d", turns < 1 ? 1 : turns }'
}
