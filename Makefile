# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands a person needs: `make run` and `make test`. Both install what is
# missing first, then configure and build in build/.
BUILD_DIR ?= build
PACKAGE_DIR ?= build-package
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON makes any compiler warning an error (CI sets it).
WERROR ?= OFF

.PHONY: all setup configure build run test test-sanitize test-tsan fuzz bench bench-table package screenshots format clean

all: build

setup:
	scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQIVA_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program and its help file: the tests and benchmarks wait for `make test`.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target qiva
	$(BUILD_DIR)/bin/qiva

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The README's pictures, from the end-to-end tests that take them.
screenshots: build
	BUILD_DIR=$(BUILD_DIR) scripts/screenshots.sh

# The Debian package, from a build of its own as a packager makes it: without the tests.
package: setup
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of
# its own; any report fails it. The parallel cases run at the machine's worker count only:
# the runs at other counts are make test's, and would add 7 minutes on 2 cores.
SANITIZE_DIR ?= build-sanitize
# What a test program under a sanitizer may keep resident before it is stopped: their builds
# map far more than they use, so the tests' data limit is left to this.
SANITIZE_RSS_MIB ?= 8192
test-sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIVA_SANITIZE=ON \
		-DQIVA_WORKER_COUNTS= -DQIVA_WERROR=$(WERROR)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:hard_rss_limit_mb=$(SANITIZE_RSS_MIB) \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

# The window-free tests (text, base, core) built with ThreadSanitizer in a folder of its own;
# any report of a race fails it. The parallel cases run at the machine's worker count only,
# as under test-sanitize; the other counts would add a quarter of an hour.
TSAN_DIR ?= build-tsan
test-tsan: setup
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIVA_TSAN=ON -DQIVA_GUI=OFF \
		-DQIVA_WORKER_COUNTS= -DQIVA_WERROR=$(WERROR)
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && \
		TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:hard_rss_limit_mb=$(SANITIZE_RSS_MIB) \
		ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS, built with clang in a folder of its own.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DQIVA_FUZZ=ON -DQIVA_GUI=OFF -DQIVA_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target qiva_fuzz
	fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# SIZES, RUNS and CORES (see bench/compare.sh) are taken from the command line:
#   make bench SIZES="1000000 10000000" CORES=0,1
bench: build
	BUILD_DIR=$(BUILD_DIR) bench/compare.sh
	BUILD_DIR=$(BUILD_DIR) bench/window.sh

# The README's Performance table from one run of both, cold and warm, on each set of cores:
#   make bench-table SIZES="1000000 10000000" RUNS=3 CORES="all 0,1" MODES="cold warm"
# PRINT=1 prints it instead of writing it into README.md (see bench/table.sh).
bench-table: build
	BUILD_DIR=$(BUILD_DIR) bench/table.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR)
