# Thin front: every target first checks the build dependencies, then drives CMake.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitized goldens fuzz soak bench validate clean format format-check

all: build

deps:
	@bash tools/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The program runs in build/run/, seeded with the installation files and the sample data.
run: build
	@bash tools/seed-run.sh $(BUILD)/run
	cd $(BUILD)/run && ../kestra

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Rewrites the golden figures (tests/figures/golden/) after an intended change to a figure; check the diff.
goldens: build
	KESTRA_REFRESH_GOLDENS=1 $(BUILD)/test_shell --gtest_filter='FigureGoldens.*'

test-sanitized: deps
	cmake -S . -B build-sanitized -G Ninja -DKESTRA_SANITIZE=ON
	cmake --build build-sanitized -j $(JOBS)
	cd build-sanitized && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (four at a time), in a clang build of its own.
FUZZ_SECONDS ?= 60
fuzz:
	@bash tools/deps.sh clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKESTRA_FUZZ=ON -DKESTRA_TESTS=OFF
	cmake --build build-fuzz --target fuzzers -j $(JOBS)
	@bash tools/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The long random-key soak: SOAK_KEYS keys (SOAK_SEED replays a run).
SOAK_KEYS ?= 100000
soak: build
	KESTRA_SOAK_KEYS=$(SOAK_KEYS) $(BUILD)/test_hardening --gtest_filter='Soak.*'

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_BENCH=ON -DKESTRA_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do echo "== $$b"; $$b; done

# The best fit on the public fault-slip sets (VALIDATION_DATA) and the bootstrap's coverage, release build.
VALIDATION_DATA ?= $(abspath ../shared/validation-data)
# The best fit against the independent reference inversion (REFERENCE, numpy) on the same public sets.
REFERENCE ?= $(abspath ../shared/reference)
validate:
	@bash tools/deps.sh python3-numpy
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_BENCH=ON -DKESTRA_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target kestra bestfit_validation bootstrap_coverage separation_validation \
		instability_validation
	@# every report runs; the target fails at the end if any of them failed
	@status=0; \
	build-bench/bestfit_validation $(VALIDATION_DATA) || status=1; \
	build-bench/bootstrap_coverage || status=1; \
	build-bench/separation_validation || status=1; \
	build-bench/instability_validation $(VALIDATION_DATA) || status=1; \
	/usr/bin/python3 tools/validate_reference.py build-bench/kestra $(VALIDATION_DATA) $(REFERENCE) || status=1; \
	exit $$status

clean:
	rm -rf $(BUILD) build-sanitized build-bench build-fuzz

# One style for every C++ file the project keeps (the fuzz corpora are data, not code).
FORMAT_FILES = $(shell git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp' | grep -v /corpus/)
format:
	clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)
