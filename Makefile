# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands a person needs: `make run` and `make test`. Both install what is
# missing first, then configure and build in build/.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build run test bench format clean

all: build

setup:
	scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/qiva

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# SIZES, RUNS and CORES (see bench/compare.sh) are taken from the command line:
#   make bench SIZES="1000000 10000000" CORES=0,1
bench: build
	BUILD_DIR=$(BUILD_DIR) bench/compare.sh
	BUILD_DIR=$(BUILD_DIR) bench/window.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
