#!/usr/bin/env bash
# Sets up, builds and starts riridivu on the database of its program folder (build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/riridivu "$@"
