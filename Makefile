# The two commands of the README. Each one installs what is missing first.
.PHONY: run test test-asan soak build build-game build-asan configure configure-asan configure-package bootstrap bench package clean

BUILD_DIR := build
ASAN_DIR := build-asan
PACKAGE_DIR := build-package
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The soak's monkey tries a new seed on every run unless one is given; it prints the seed.
LOBWERK_MONKEY_SEED ?= $(shell date +%s)

run: build-game
	./$(BUILD_DIR)/bin/lobwerk

# The whole suite, then the same suite built with the address and undefined-behaviour sanitizers.
test: build build-asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# The long runs: 100,000 monkey events, 1,000 games in one process, and the unit suites under
# valgrind.
soak: build
	LOBWERK_MONKEY_SEED=$(LOBWERK_MONKEY_SEED) LOBWERK_MONKEY_EVENTS=100000 \
	  ./$(BUILD_DIR)/tests/monkey/test_monkey --gtest_filter='MonkeyTest.*'
	LOBWERK_LONG_RUN_GAMES=1000 ./$(BUILD_DIR)/tests/monkey/test_monkey --gtest_filter='LongRun.*'
	tests/valgrind.sh $(BUILD_DIR) tests/sanitizers.supp

# Each figure beside its anchor: the hot paths in process, then start-up and memory beside a
# bare window, then the CPU share of the real program under Xvfb, then its flights, New Game and
# arrow keys in a real window beside clients that do only the least of each.
bench: build
	./$(BUILD_DIR)/bench/lobwerk_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false
	bench/startup.sh $(BUILD_DIR)
	bench/cpu_share.sh $(BUILD_DIR)
	bench/real_window.sh $(BUILD_DIR)
	bench/wayland_memory.sh $(BUILD_DIR)

# The Debian package, build-package/lobwerk_<version>_<arch>.deb, from a build of its own: the
# games layout and Debian's hardening flags, no tests. The development build stays as it is.
package: configure-package
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack

build: configure
	cmake --build --preset default -j $(JOBS)

# Only the game: the program and its cues, without the tests and benchmarks.
build-game: configure
	cmake --build --preset default --target lobwerk_game -j $(JOBS)

build-asan: configure-asan
	cmake --build --preset asan -j $(JOBS)

configure: bootstrap
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset default

configure-asan: bootstrap
	@test -f $(ASAN_DIR)/build.ninja || cmake --preset asan

configure-package: bootstrap
	@test -f $(PACKAGE_DIR)/build.ninja || cmake --preset package -B $(PACKAGE_DIR)

bootstrap:
	@scripts/bootstrap

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(PACKAGE_DIR)
