# The two commands of the README:
#   make play   install what is missing, build, start the game in a window
#   make test   install what is missing, build the sanitizer test configuration, run every test
BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build test-build format clean

play: build
	$(BUILD_DIR)/coopdash $(ARGS)

build:
	tools/install-deps.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOOPDASH_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

test-build:
	tools/install-deps.sh test
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DCOOPDASH_SANITIZE=ON -DCOOPDASH_TESTS=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

format:
	find src tests tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
