# Set-up and everyday commands; see README.md.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
FUZZ_SECONDS ?= 60

.PHONY: run build test bench fuzz install clean

build:
	@scripts/install-deps.sh run
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build/release -j $(JOBS)

# FILE reaches the program through the environment, so no character of the
# path is read by make or the shell (spaces, quotes, dollar signs).
run: override export FILE := $(value FILE)
run: build
	./build/release/src/app/quorvel $${FILE:+"$$FILE"}

# Installs into DESTDIR + PREFIX; a direct install also refreshes the MIME
# and desktop databases there, as a package's triggers would.
install: build
	DESTDIR=$(DESTDIR) cmake --install build/release
	@if [ -z "$(DESTDIR)" ]; then \
		if command -v update-mime-database >/dev/null; then update-mime-database "$(PREFIX)/share/mime"; fi; \
		if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$(PREFIX)/share/applications"; fi; \
	fi

test:
	@scripts/install-deps.sh test
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest -j $(JOBS) --output-on-failure --no-tests=error
	@echo "== headless tests under AddressSanitizer and UBSan =="
	cmake -S . -B build/asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_HEADLESS=ON -DQUORVEL_SANITIZE=ON
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
		ctest -j $(JOBS) --output-on-failure --no-tests=error
	@echo "== tint search tests under ThreadSanitizer =="
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_HEADLESS=ON -DQUORVEL_TSAN=ON
	cmake --build build/tsan -j $(JOBS) --target tint_tests
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j $(JOBS) -R '^TintSearch(Scheduler)?\.' --output-on-failure --no-tests=error

bench:
	@scripts/install-deps.sh bench
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DQUORVEL_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	@set -e; for b in build/bench/bench/*_bench; do \
		[ -x "$$b" ] || continue; echo "== $$b"; \
		case "$$b" in *_gui_bench) tests/support/run_under_xvfb.sh "$$b";; *) "$$b";; esac; \
	done

fuzz:
	@scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS)
	@set -e; for f in build/fuzz/fuzz/*_fuzzer; do \
		[ -x "$$f" ] || continue; name=$$(basename $$f _fuzzer); \
		mkdir -p build/fuzz/corpus/$$name; echo "== $$name"; \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
		$$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
			build/fuzz/corpus/$$name fuzz/corpus/$$name; \
	done

clean:
	rm -rf build
