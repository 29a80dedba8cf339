# The two commands of the README. Each one installs what is missing first.
.PHONY: run test build configure bootstrap bench package clean

BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

run: build
	./$(BUILD_DIR)/bin/lobwerk

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD_DIR)/bench/lobwerk_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The Debian package, build/lobwerk_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack

build: configure
	cmake --build --preset default -j $(JOBS)

configure: bootstrap
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset default

bootstrap:
	@scripts/bootstrap

clean:
	rm -rf $(BUILD_DIR)
