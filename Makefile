# Top-level entry points: `make run` starts Corvane, `make test` runs every test.
# Both install the Debian packages listed in packages.txt when they are missing.

PRESET ?= default
BUILD_DIR := build/$(PRESET)
PACKAGES := $(shell grep -v '^\s*\#' packages.txt | grep -v '^\s*$$')
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test install bench fuzz format lint clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing \
	  || { $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; }; \
	fi

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/corvane $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# The program, its resources and the desktop files under PREFIX (DESTDIR is
# honoured for packaging).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: deps
	cmake --preset release && cmake --build --preset release -j $(JOBS) && \
	  for b in build/release/bin/*_bench; do $$b; done

fuzz: deps
	cmake --preset fuzz && cmake --build --preset fuzz -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
