# The prologue of the scripts in scripts/, which source it first: a failing command, an unset
# variable or a failing stage of a pipe ends the script. It gives
#   kt_root                          the source tree's root, whatever the caller's folder;
#   kt_require STATUS HINT TOOL...   ends the script with STATUS when a TOOL is not installed,
#                                    naming it and, unless HINT is empty, how to install it.
set -euo pipefail
kt_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

kt_require() {
  local status=$1 hint=$2 tool
  shift 2
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$(basename "$0"): $tool is not installed${hint:+: $hint}" >&2
      exit "$status"
    fi
  done
}
