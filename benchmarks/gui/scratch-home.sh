# Sourced by the editor benchmarks. scratch_home: a scratch home for one run (factory presets, no
# stored interface size) with "GraphicsAcceleration" set to $1 (0 software, 1 OpenGL); removed when
# the script exits.
scratch_home() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
  mkdir -p "$XDG_CONFIG_HOME/Drovanell"
  printf 'dword GraphicsAcceleration=%s\n' "$1" > "$XDG_CONFIG_HOME/Drovanell/settings.conf"
}

# CPU seconds (user + system) of one run of the host command given; a run whose host could not open
# the display is tried again, five times at the most.
host_cpu() {
  local attempt out
  for attempt in 1 2 3 4 5; do
    if out=$(/usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null); then
      echo "$out" | tail -1 | awk '{ print $1 + $2 }'
      return
    fi
    sleep 1 # the X server resets after its last client left; "-noreset" spares the wait
  done
  echo "$(basename "$0" .sh): the host failed five times" >&2
  exit 1
}
