# Two commands set up a fresh Debian 12 machine: `make run` and `make test`.
PACKAGES := g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev \
            libsodium-dev libsqlite3-dev libical-dev sqlite3 fonts-liberation \
            qt6-image-formats-plugins xvfb xauth clang libfuzzer-14-dev libxcb1-dev unzip \
            radicale khal khard vdirsyncer curl qtkeychain-qt6-dev gnome-keyring dbus openssl
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
SECONDS ?= 60
JOBS ?= 2

.PHONY: all deps configure build run test test-release test-asan test-fuzz fuzz fuzz-build screenshots bench peers format clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

# ccache, where it is installed, spares a build what an earlier build compiled.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF -DTESSALY_TOOLS=OFF $(LAUNCHER)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/tessaly

test: test-release test-asan test-fuzz

test-release: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:intercept_tls_get_addr=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# The fuzz targets of the readers (tests/fuzz), built with clang apart from the g++ builds.
$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S tests/fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_note fuzz_rtf fuzz_vcard fuzz_ical fuzz_multistatus

# A few seconds of each target and every saved crash case replayed.
test-fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) 5

# As long as asked: make fuzz SECONDS=600 (each target).
fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) $(SECONDS)

screenshots: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/tools/screenshots screenshots

bench: build
	./$(BUILD)/bench/bench_working_copy
	./$(BUILD)/bench/bench_calendar
	./$(BUILD)/bench/bench_contacts
	./$(BUILD)/bench/bench_login
	./$(BUILD)/bench/bench_notebook
	./$(BUILD)/bench/bench_rtf
	./$(BUILD)/bench/bench_interchange
	@echo "On an X display (Xvfb), where painting costs what it costs on a desktop:"
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/bench/bench_calendar
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/bench/bench_contacts
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/bench/bench_notebook
	QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/bench/bench_interchange 5 contacts

# A round trip of our .ics and .vcf files through radicale, vdirsyncer, khal and khard (not part of `make test`).
peers: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target interchange
	tools/peer_roundtrip.sh $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
