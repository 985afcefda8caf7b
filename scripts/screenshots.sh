#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's pictures, taken anew by the end-to-end tests that show them: the main window
# under a light palette (start_and_exit) and a dark one (dark_palette), and the help window
# at the Edit menu (help_edit_topic). `make screenshots` builds first and then runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
(cd "$BUILD_DIR" && ctest -R '^(start_and_exit|dark_palette|help_edit_topic)$' --output-on-failure)
shots=$BUILD_DIR/tests/e2e
cp "$shots/start_and_exit/main_window.png" docs/screenshot.png
cp "$shots/dark_palette/main_window_dark.png" docs/screenshot-dark.png
cp "$shots/help_edit_topic/help_edit_add.png" docs/help.png
echo "docs/screenshot.png, docs/screenshot-dark.png and docs/help.png taken anew"
