# Tarvel: the user's front door. See README.md.
BUILD   ?= build
PREFIX  ?= /usr/local/tarvel
JOBS    ?= $(shell nproc)
DEB_PACKAGES := gputils gpsim cmake ninja-build g++ libgtest-dev qt6-base-dev libqscintilla2-qt6-dev libx11-dev libxtst6 xvfb poppler-utils valgrind python3-markdown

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

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@bash examples/demo.sh $(BUILD)/dist

install: build
	mkdir -p $(PREFIX)
	cp -a $(BUILD)/dist/. $(PREFIX)/
	@echo "installed into $(PREFIX); run $(PREFIX)/tarvel <program.bas>"

clean:
	rm -rf $(BUILD)
