# Sourced by the editor benchmarks: a scratch home for one run (factory presets, no stored interface
# size) with "GraphicsAcceleration" set to $1 (0 software, 1 OpenGL); removed when the script exits.
scratch_home() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
  mkdir -p "$XDG_CONFIG_HOME/Drovanell"
  printf 'dword GraphicsAcceleration=%s\n' "$1" > "$XDG_CONFIG_HOME/Drovanell/settings.conf"
}
