#!/usr/bin/env bash
# Sets up, builds and starts the program on the bundled sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/vantrel examples/sample.kdt
