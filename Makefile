# Zahlix on Debian 12 or newer. Each target installs the packages it uses that are missing:
# `make run` builds and starts the program (`make run-windows`: under Wine); `make test` builds
# and tests every preset through CTest; `make dist` builds the release files into build/dist/;
# `make install` builds the .deb and installs it with apt, `make uninstall` removes it again.

PRESETS := linux linux-sanitize windows windows64

# The package groups, installed one after another by tools/install-packages.sh.
# Build and run: the compiler and build tools; windres with MinGW-w64's headers, and Python, which
# make the dialog template and the icon; FLTK, X11, RandR (the monitors) and XFixes (when a
# selection was taken) for the window; D-Bus, ATK and its bridge for the accessibility plug-in;
# libatspi for the accessibility bus's connection; dpkg-dev for Debian's hardening flags, as the
# release is built; a font.
PACKAGES_run := cmake ninja-build g++ pkg-config python3 gzip binutils-mingw-w64-i686 mingw-w64-common libfltk1.3-dev \
	libxrandr-dev libxfixes-dev libdbus-1-dev libatk1.0-dev libatk-bridge2.0-dev libatspi2.0-dev dpkg-dev fonts-dejavu-core
# The tests: clang for the sanitizers and fuzzers, the lint tools, GoogleTest and benchmark, XTest,
# virtual displays and the tools that drive them, galculator to compare with, the package checks.
PACKAGES_tests := clang libclang-rt-dev clang-format clang-tidy libgtest-dev libbenchmark-dev googletest \
	libxtst-dev python3-pefile python3-xlib xvfb x11-utils xdotool xclip openbox imagemagick galculator \
	iproute2 procps git lintian appstream man-db desktop-file-utils unzip
# The Windows build: MinGW-w64 for the 32-bit product and the x86-64 build.
PACKAGES_windows := g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
# Wine runs the Windows program; its 32-bit half is the only package that needs the i386 lists.
PACKAGES_wine := wine wine64 wine32:i386
# The .deb: file, which cpack's dpkg-shlibdeps runs on the program.
PACKAGES_deb := file
# The release: git for the source archive.
PACKAGES_release := git
# The window managers and compositors of the desktop test, xrandr for its two monitors, the
# input methods that it types through, and GNOME's and Plasma's settings with the desktop portal
# that serves them (GNOME Shell, Plasma's portal with Qt's KDE theme and Wayland client), beside a
# libadwaita window.
PACKAGES_desktops := x11-xserver-utils ibus fcitx5 xfwm4 kwin-x11 kwin-style-breeze mutter metacity fluxbox icewm kwin-wayland weston xwayland \
	xdg-desktop-portal xdg-desktop-portal-gnome dconf-service libglib2.0-bin dbus-bin gir1.2-adw-1 python3-gi \
	gnome-shell xdg-desktop-portal-kde plasma-integration qt6-wayland
# The screen reader and the accessibility bus that it listens on, for the accessibility tests.
PACKAGES_reader := dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca speech-dispatcher python3-gi gir1.2-gtk-3.0

GROUP_NAMES_run := build and run
GROUP_NAMES_tests := tests
GROUP_NAMES_windows := Windows build
GROUP_NAMES_wine := Wine
GROUP_NAMES_deb := the .deb
GROUP_NAMES_release := release
GROUP_NAMES_desktops := desktops
GROUP_NAMES_reader := screen reader
# Installs the missing packages of the groups given.
install = @tools/install-packages.sh $(foreach g,$(1),"$(GROUP_NAMES_$(g))=$(PACKAGES_$(g))")

.PHONY: all deps build test run run-windows dist install uninstall clean

all: build

# Everything that any target uses.
deps:
	$(call install,run tests windows wine desktops reader)

# The program alone, in a build folder of its own (build/run) with no tests: the tests' presets and
# their caches stay as they are.
build:
	$(call install,run)
	@cmake --preset run --log-level=WARNING >/dev/null
	@cmake --build --preset run

# Runs every preset to the end, then fails if any failed.
test: deps
	@failed=""; \
	for preset in $(PRESETS); do cmake --workflow --preset $$preset || failed="$$failed $$preset"; done; \
	[ -z "$$failed" ] || { echo "make test: failed:$$failed (see the CTest output above)"; exit 1; }

# Builds the native Linux program and starts it on the user's display.
run: build
	@build/run/zahlix

# Builds the Windows program and starts it under Wine on the user's display.
run-windows:
	$(call install,run windows wine)
	@tools/run-windows.sh

# The release files: both zips, the .deb, a source archive, BUILDINFO and SHA256SUMS.
dist:
	$(call install,run deb windows release)
	@tools/make-dist.sh

# apt-get as root: through sudo for a user who is not root.
apt_get = $(if $(filter 0,$(shell id -u)),,sudo) apt-get

# Builds the .deb as make dist does and installs it with apt, so that dpkg owns every file it puts
# under /usr and apt brings what it depends on. --reinstall: a build of newer sources with the
# same version replaces the files installed before.
install:
	$(call install,run deb)
	@tools/make-dist.sh --deb
	@$(apt_get) install -y --reinstall ./build/release-linux/package/zahlix_*.deb

# Purge, not remove: the package has no configuration files, so both leave nothing of it today;
# purge keeps it so should it ever get some. The packages that building it needed stay.
uninstall:
	@if dpkg -s zahlix >/dev/null 2>&1; then $(apt_get) purge -y zahlix; \
	else echo "make uninstall: zahlix is not installed"; fi

clean:
	rm -rf build
