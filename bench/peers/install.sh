#!/usr/bin/env bash
# Installs the open finite-state tools that bench/peers/run.py compares our
# lookup with: foma (flookup) and HFST (hfst-optimized-lookup).  They are
# benchmark peers only; nothing in the build or in the add-in uses them.
set -euo pipefail
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
"${sudo[@]}" apt-get install -y --no-install-recommends foma hfst
