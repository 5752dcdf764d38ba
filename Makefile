# make run   installs what is missing, builds and starts Orvanta
# make run-headless  the same on a virtual display of its own (Xvfb and openbox)
# make test  installs what is missing, builds with sanitizers and runs every test
JOBS ?= $(shell nproc)
# ctest's slots: two a core (tests/CMakeLists.txt says which tests take one).
TEST_SLOTS ?= $(shell expr 2 \* $(JOBS))
RELEASE_DIR ?= build/release
TEST_DIR ?= build/test

.PHONY: deps run run-headless build test bench clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	$(RELEASE_DIR)/bin/Orvanta

run-headless: build
	bash scripts/run-headless.sh $(RELEASE_DIR)/bin/Orvanta

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure --no-tests=error -j $(TEST_SLOTS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF -DORVANTA_BENCH=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
