# The two commands of the README:
#   make play   install what is missing, build, start the game in a window
#   make test   install what is missing, build the sanitizer test configuration, run every test
#   make test-busy  the same tests while twice the cores' number of spinning processes keep the
#                machine busy (tools/busy-machine.sh starts and stops them)
# and for developers and CI:
#   make release-check   build Release (tests included) with GCC and clang, warnings as errors,
#                        check that both play the scenario files to the pinned hash and that the
#                        installed game is hardened and stripped, then build the Debian package
#                        and check its files, lintian's verdict and its hardening
#   make deb             the Debian package, build/deb/coopdash_VERSION_ARCH.deb
#   make web-dist        the browser build as build/web/coopdash-web-VERSION.tar.gz
#   make bench-startup   time the window's start-up against a bare SDL program
#   make web             the browser build, a static site in build/web/site/
#   make web-serve       serve that site (HOST=0.0.0.0 to reach it from a phone, PORT=8000)
#   make web-test        play the site in headless Chromium, a phone's recording replayed by the
#                        desktop build (not part of make test)
#   make web-bench       the site's size, start and frame times beside an empty WebGL page
#   make bench           every benchmark beside its floor (table, build/bench/results.json)
BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
RELEASE_CHECK_DIR ?= build/release-check
DEB_BUILD_DIR ?= build/deb
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test test-busy build test-build release-check deb bench-startup format clean

play: build
	$(BUILD_DIR)/coopdash $(ARGS)

build:
	tools/install-deps.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOOPDASH_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

test-build:
	tools/install-deps.sh test
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DCOOPDASH_SANITIZE=ON -DCOOPDASH_TESTS=ON \
		-DCOOPDASH_WERROR=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-busy: test-build
	tools/busy-machine.sh sh -c 'cd "$$1" && ctest --output-on-failure -j "$$2"' ctest \
		$(TEST_BUILD_DIR) $(JOBS)

# The optimiser finds warnings that a Debug build never sees, and each compiler finds its own:
# a Release build, tests included, with GCC and with clang.
release-check:
	tools/install-deps.sh release-check
	CC=gcc CXX=g++ cmake -S . -B $(RELEASE_CHECK_DIR)/gcc -DCMAKE_BUILD_TYPE=Release \
		-DCOOPDASH_TESTS=ON -DCOOPDASH_WERROR=ON
	cmake --build $(RELEASE_CHECK_DIR)/gcc -j $(JOBS) --target all bare_window
	tools/determinism-hash.sh $(RELEASE_CHECK_DIR)/gcc/coopdash
	CC=clang CXX=clang++ cmake -S . -B $(RELEASE_CHECK_DIR)/clang -DCMAKE_BUILD_TYPE=Release \
		-DCOOPDASH_TESTS=ON -DCOOPDASH_WERROR=ON
	cmake --build $(RELEASE_CHECK_DIR)/clang -j $(JOBS) --target all bare_window
	tools/determinism-hash.sh $(RELEASE_CHECK_DIR)/clang/coopdash
	rm -rf $(RELEASE_CHECK_DIR)/stage
	DESTDIR="$(abspath $(RELEASE_CHECK_DIR)/stage)" cmake --install $(RELEASE_CHECK_DIR)/gcc \
		--prefix /usr/local --strip >/dev/null
	tools/check-hardening.sh $(RELEASE_CHECK_DIR)/stage/usr/local/bin/coopdash "$(CURDIR)"
	$(MAKE) --no-print-directory deb
	tools/check-deb.sh $(DEB_BUILD_DIR)

# Built from a copy of the tree in DEB_BUILD_DIR, where dpkg-buildpackage leaves the package.
deb:
	tools/install-deps.sh deb
	tools/build-deb.sh $(DEB_BUILD_DIR)

bench-startup: build
	tools/install-deps.sh test
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bare_window
	tools/startup-bench.sh $(BUILD_DIR)

# clang-format from Debian (tools/install-deps.sh format), unless one is on PATH already.
format:
	command -v clang-format >/dev/null || tools/install-deps.sh format
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build

# --- the browser build -------------------------------------------------------------------------
WEB_BUILD_DIR ?= build/web
HOST ?= 127.0.0.1
PORT ?= 8000

.PHONY: web web-serve web-test web-bench web-dist

web:
	tools/install-deps.sh web
	WEB_BUILD_DIR=$(WEB_BUILD_DIR) JOBS=$(JOBS) tools/web/build.sh

# The site as a release: coopdash-web-VERSION.tar.gz, to unpack on any static web host.
web-dist: web
	tools/web-dist.sh $(WEB_BUILD_DIR)/site $(WEB_BUILD_DIR)

web-serve: web
	python3 tools/web/serve.py --folder $(WEB_BUILD_DIR)/site --host $(HOST) --port $(PORT)

# The desktop game (make build) replays a session recorded in the browser.
web-test: web build
	tools/install-deps.sh web-test
	python3 tests/web/web_test.py --site $(WEB_BUILD_DIR)/site --shots $(WEB_BUILD_DIR)/shots \
		--coopdash $(BUILD_DIR)/coopdash

web-bench: web
	tools/install-deps.sh web-test
	python3 tools/web/bench.py --site $(WEB_BUILD_DIR)/site --json $(WEB_BUILD_DIR)/bench.json

# --- the benchmarks ----------------------------------------------------------------------------
# A Release build; the table goes to standard output, every figure to results.json.
# BENCH_ARGS passes options on: --short, --startup-runs N, --benchmark_filter=REGEX.
BENCH_BUILD_DIR ?= build/bench
BENCH_ARGS ?=
# Seconds of level 9 played in the window at each of scales 2 and 3 (0: not played).
WINDOW_PLAY_SECONDS ?= 180

.PHONY: bench

bench:
	tools/install-deps.sh bench
	cmake -S . -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCOOPDASH_TESTS=OFF -DCOOPDASH_BENCH=ON
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS) --target coopdash-bench coopdash bare_window \
		allocation_count
	$(BENCH_BUILD_DIR)/bench/coopdash-bench --json $(BENCH_BUILD_DIR)/results.json \
		--window-startup $(BENCH_BUILD_DIR) --window-play $(WINDOW_PLAY_SECONDS) $(BENCH_ARGS)

# --- long play and fuzzing ----------------------------------------------------------------------
#   make soak   the soak bot, SOAK_SECONDS simulated seconds on every level, under the sanitizers
#   make fuzz   each fuzz target for FUZZ_SECONDS, built with clang and libFuzzer
SOAK_SECONDS ?= 1800
SOAK_SEED ?= 1
FUZZ_BUILD_DIR ?= build/fuzz
FUZZ_SECONDS ?= 300

.PHONY: soak fuzz

soak: test-build
	seq 1 9 | xargs -P $(JOBS) -I LEVEL $(TEST_BUILD_DIR)/tests/soak/soak_bot --level LEVEL \
		--seconds $(SOAK_SECONDS) --seed $(SOAK_SEED) --folder $(TEST_BUILD_DIR)/soak-work

fuzz:
	tools/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCOOPDASH_SANITIZE=ON -DCOOPDASH_TESTS=ON -DCOOPDASH_WERROR=OFF -DCOOPDASH_FUZZ=ON \
		-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target font_fuzz settings_fuzz script_fuzz
	tests/fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# --- installing, and the same run in every build -------------------------------------------------
#   make install [PREFIX=/usr/local] [DESTDIR=]   build as `make build` does, then install,
#                        stripped: PREFIX/bin/coopdash, PREFIX/share/coopdash/, the desktop entry,
#                        icons, metainfo, manual page and licences
#   make uninstall [DESTDIR=]   remove what the last `make install` put in place (into that
#                        stage, with DESTDIR: a staged install never touches the system's lists)
#   make determinism-check   one fixed script in the Debug, RelWithDebInfo and sanitizer builds,
#                        the same dumps from all three (not part of make test: three more builds)
PREFIX ?= /usr/local

.PHONY: install uninstall determinism-check

# A stage is named by its absolute path, so that make uninstall DESTDIR=... finds its lists.
STAGE = $(if $(DESTDIR),$(abspath $(DESTDIR)))

install: build
	DESTDIR="$(STAGE)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

uninstall:
	tools/uninstall.sh $(BUILD_DIR) "$(STAGE)"

determinism-check:
	tools/install-deps.sh build
	JOBS=$(JOBS) tools/determinism-check.sh
