# Tarvel: the user's front door. See README.md.
BUILD   ?= build
PREFIX  ?= /usr/local/tarvel
# Parallel build and test jobs, one per core unless told: make JOBS=2
JOBS    ?= $(shell nproc)
DEB_PACKAGES := gputils gpsim cmake ninja-build g++ libgtest-dev qt6-base-dev libqscintilla2-qt6-dev libx11-dev libxtst6 libxtst-dev xvfb openbox poppler-utils valgrind python3-markdown

.PHONY: all deps configure build test demo install clean

all: build

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq >/dev/null && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi

# The tests are a third of the build: `make` and `make demo` leave them out, `make test` adds them.
# Only the first configure of a build folder sets the switch; afterwards it stays as the cache
# holds it, so a `make` after `make test` keeps the tests built rather than dropping them.
FIRST_CONFIGURE = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DTARVEL_BUILD_TESTS=$(if $(filter test,$(MAKECMDGOALS)),ON,OFF))

# The configure needs the packages (Qt, GoogleTest) first, also under make -j.
$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja $(FIRST_CONFIGURE) >/dev/null

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: configure
	@grep -qx 'TARVEL_BUILD_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DTARVEL_BUILD_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@bash examples/demo.sh $(BUILD)/dist

install: build
	mkdir -p $(PREFIX)
	cp -a $(BUILD)/dist/. $(PREFIX)/
	@echo "installed into $(PREFIX); run $(PREFIX)/tarvel <program.bas>"

clean:
	rm -rf $(BUILD)
