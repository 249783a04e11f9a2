# The two commands of the README:
#   make play   install what is missing, build, start the game in a window
#   make test   install what is missing, build the sanitizer test configuration, run every test
# and for developers and CI:
#   make release-check   build Release (tests included) with warnings as errors
#   make bench-startup   time the window's start-up against a bare SDL program
#   make web             the browser build, a static site in build/web/site/
#   make web-serve       serve that site (HOST=0.0.0.0 to reach it from a phone, PORT=8000)
#   make web-test        play the site in headless Chromium (not part of make test)
BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
RELEASE_CHECK_DIR ?= build/release-check
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build test-build release-check bench-startup format clean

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

# The optimiser finds warnings that a Debug build never sees.
release-check:
	tools/install-deps.sh build
	cmake -S . -B $(RELEASE_CHECK_DIR) -DCMAKE_BUILD_TYPE=Release -DCOOPDASH_TESTS=ON -DCOOPDASH_WERROR=ON
	cmake --build $(RELEASE_CHECK_DIR) -j $(JOBS) --target all bare_window

bench-startup: build
	tools/install-deps.sh test
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bare_window
	tools/startup-bench.sh $(BUILD_DIR)

format:
	find src tests tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build

# --- the browser build -------------------------------------------------------------------------
WEB_BUILD_DIR ?= build/web
HOST ?= 127.0.0.1
PORT ?= 8000

.PHONY: web web-serve web-test

web:
	tools/install-deps.sh web
	WEB_BUILD_DIR=$(WEB_BUILD_DIR) JOBS=$(JOBS) tools/web/build.sh

web-serve: web
	python3 tools/web/serve.py --folder $(WEB_BUILD_DIR)/site --host $(HOST) --port $(PORT)

web-test: web
	tools/install-deps.sh web-test
	python3 tests/web/web_test.py --site $(WEB_BUILD_DIR)/site --shots $(WEB_BUILD_DIR)/shots
