# The two commands of the README. Each one installs what is missing first.
.PHONY: run test test-asan test-valgrind soak build build-game build-asan configure configure-game \
	configure-asan bootstrap bootstrap-run bench package clean

BUILD_DIR := build
ASAN_DIR := build-asan
PACKAGE_DIR := build-package
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The soak's monkey tries a new seed on every run unless one is given; it prints the seed.
LOBWERK_MONKEY_SEED ?= $(shell date +%s)

run: build-game
	./$(BUILD_DIR)/bin/lobwerk

# The whole suite, then the same suite built with the address and undefined-behaviour sanitizers.
# The second pass runs even when the first fails, so that one failure hides nothing; both are
# reported, and make fails at the end if either did.
test: build build-asan
	@plain=passed; sanitized=passed; \
	echo "ctest --preset default -j $(JOBS)"; ctest --preset default -j $(JOBS) || plain=FAILED; \
	echo "ctest --preset asan -j $(JOBS)"; ctest --preset asan -j $(JOBS) || sanitized=FAILED; \
	echo "make test: the plain suite $$plain, the sanitizer suite $$sanitized"; \
	[ $$plain = passed ] && [ $$sanitized = passed ]

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# The unit test programs under valgrind's memcheck, JOBS at a time; .ci/run runs it after the suite.
test-valgrind: build
	JOBS=$(JOBS) tests/valgrind.sh $(BUILD_DIR) tests/sanitizers.supp

# The long runs: 100,000 monkey events, 1,000 games in one process, and the unit suites under
# valgrind.
soak: build
	LOBWERK_MONKEY_SEED=$(LOBWERK_MONKEY_SEED) LOBWERK_MONKEY_EVENTS=100000 \
	  ./$(BUILD_DIR)/tests/monkey/test_monkey --gtest_filter='MonkeyTest.*'
	LOBWERK_LONG_RUN_GAMES=1000 ./$(BUILD_DIR)/tests/monkey/test_monkey --gtest_filter='LongRun.*'
	JOBS=$(JOBS) tests/valgrind.sh $(BUILD_DIR) tests/sanitizers.supp

# Each figure beside its anchor: the hot paths in process, then start-up and memory beside a
# bare window, then the CPU share of the real program under Xvfb, then its flights, New Game and
# arrow keys in a real window beside clients that do only the least of each.
bench: build
	./$(BUILD_DIR)/bench/lobwerk_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false
	bench/startup.sh $(BUILD_DIR)
	bench/cpu_share.sh $(BUILD_DIR)
	bench/real_window.sh $(BUILD_DIR)
	bench/wayland_memory.sh $(BUILD_DIR)

# The Debian package, build-package/lobwerk_<version>_<arch>.deb: dpkg-buildpackage builds the
# source package in debian/ (binary only, unsigned) from a copy of the source tree in
# build-package/source, and leaves its results beside that copy. The copy holds the files git
# knows of, as they are in the working tree (outside a git checkout: the tree without its
# .git and build folders). The development build stays as it is.
package: bootstrap
	rm -rf $(PACKAGE_DIR)/source $(PACKAGE_DIR)/lobwerk_* $(PACKAGE_DIR)/lobwerk-dbgsym_*
	mkdir -p $(PACKAGE_DIR)/source
	if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git ls-files -z --cached --others --exclude-standard | \
	    xargs -0 sh -c 'for f; do [ -e "$$f" ] && printf "%s\0" "$$f"; done' files | \
	    tar -c --null -T - -f - | tar -x -f - -C $(PACKAGE_DIR)/source; \
	else \
	  tar -c --exclude=./.git --exclude=./build --exclude='./build-*' -f - . | \
	    tar -x -f - -C $(PACKAGE_DIR)/source; \
	fi
	cd $(PACKAGE_DIR)/source && dpkg-buildpackage -b -us -uc -j$(JOBS)

build: configure
	cmake --build --preset default -j $(JOBS)

# Only the game: the program, its cues and what the install adds, without the tests and benchmarks.
build-game: configure-game
	cmake --build --preset default --target lobwerk_game -j $(JOBS)

build-asan: configure-asan
	cmake --build --preset asan -j $(JOBS)

# A tree first configured by `make run`, before the test libraries were installed, left the
# tests out: it is configured again once they are there.
configure: bootstrap
	@test -f $(BUILD_DIR)/build.ninja && test -f $(BUILD_DIR)/tests/CTestTestfile.cmake || \
	  cmake --preset default

configure-game: bootstrap-run
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset default

configure-asan: bootstrap
	@test -f $(ASAN_DIR)/build.ninja && test -f $(ASAN_DIR)/tests/CTestTestfile.cmake || \
	  cmake --preset asan

# What the tests, the benchmarks and the package need, with what the game needs; `make run`
# installs only the game's (scripts/bootstrap --list run and --list test print them).
bootstrap:
	@scripts/bootstrap test

bootstrap-run:
	@scripts/bootstrap run

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(PACKAGE_DIR)
