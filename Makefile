# Quick start: `make run` plays, `make test` runs the whole suite.
#   make run       installs what building and playing need (scripts/deps/run*),
#                  builds the game, its data and the story checker, starts it
#   make test      installs that plus the test, benchmark, fuzzing and
#                  packaging tools (scripts/deps/test*), builds and runs all
#   make install   installs the built game under PREFIX (default /usr/local),
#                  below DESTDIR if given
#   make uninstall removes what make install put there (the build's
#                  install_manifest.txt), below the same DESTDIR
#   make deb       builds the Debian package into $(BUILD)/deb/
# SANITIZE=1 builds and tests with AddressSanitizer and UBSan in build-sanitize/.
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
APP := $(BUILD)/lumina/lumina_nocturne
GAME_TARGETS := lumina_nocturne story_check ln_icons

.PHONY: deps deps-run configure configure-game build game test run install uninstall deb bench clean

deps:
	@bash scripts/install-deps.sh test

deps-run:
	@bash scripts/install-deps.sh run

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DLN_TESTS=ON >/dev/null

# A fresh tree is configured without the tests; a tree `make test` configured
# keeps them, and only the game's targets are built.
configure-game: deps-run
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DLN_TESTS=OFF) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

game: configure-game
	@cmake --build $(BUILD) -j $(JOBS) --target $(GAME_TARGETS)

test: build
	@ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: game
	@if [ -x $(APP) ]; then exec $(APP); \
	else echo "make run: the program is not built yet ($(APP) is missing); nothing to start." >&2; exit 1; fi

install: game
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@DESTDIR="$(DESTDIR)" bash scripts/uninstall.sh $(BUILD)

deb:
	@bash scripts/install-deps.sh package
	@bash scripts/build-deb.sh $(BUILD)/deb

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x $$b ] && $$b; done

clean:
	rm -rf build build-sanitize
