#!/bin/bash
# Builds Zahlix's .deb with cpack and checks it from end to end:
#   deb_test.sh CPACK BUILD_DIR VERSION SUMMARY
# its control fields and files, its man page, changelog, copyright and AppStream metadata, and what
# lintian says of it (no error, no warning); installs it with dpkg; starts the installed
# /usr/bin/zahlix on a virtual X display of its own, waits for its window and ends it with Escape;
# starts it again with accessibility on and finds its dialog over AT-SPI; removes the package and
# checks that nothing of it is left. It installs on this machine, so it needs root or sudo.
# Every step says what it does; a failure says what was expected and what was found. The package
# file and the logs stay under BUILD_DIR/deb-test.* when a step fails.
set -eu

if [ $# -ne 4 ]; then
    echo "usage: deb_test.sh CPACK BUILD_DIR VERSION SUMMARY" >&2
    exit 2
fi
cpack=$1
build=$2
version=$3
summary=$4

# The packages that the Depends field must name (ATK and its bridge for the accessibility plug-in,
# libdbus for the program's own look at the accessibility status). A library that Debian rebuilt
# for 64-bit time_t carries the suffix t64 (libfltk1.3t64 from Debian 13 on) and counts as itself.
expected_depends="libc6 libstdc++6 libfltk1.3 libatk1.0-0 libatk-bridge2.0-0 libdbus-1-3"
# The files the package holds, and nothing else (directories aside): a file that joins the package
# (install(... COMPONENT zahlix)) joins this list.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
plugin="./usr/lib/$multiarch/zahlix/zahlix-atk.so"
expected_files="./usr/bin/zahlix
$plugin
./usr/share/applications/zahlix.desktop
./usr/share/doc/zahlix/changelog.gz
./usr/share/doc/zahlix/copyright
./usr/share/icons/hicolor/128x128/apps/zahlix.png
./usr/share/icons/hicolor/16x16/apps/zahlix.png
./usr/share/icons/hicolor/22x22/apps/zahlix.png
./usr/share/icons/hicolor/24x24/apps/zahlix.png
./usr/share/icons/hicolor/256x256/apps/zahlix.png
./usr/share/icons/hicolor/32x32/apps/zahlix.png
./usr/share/icons/hicolor/48x48/apps/zahlix.png
./usr/share/icons/hicolor/64x64/apps/zahlix.png
./usr/share/man/man1/zahlix.1.gz
./usr/share/metainfo/zahlix.metainfo.xml"
# The AppStream warnings accepted, both because the project owns no domain: the component ID
# "zahlix" is no reverse domain name, and there is no homepage (AppStream 1.0, Debian 13, warns of
# that too).
accepted_appstream="cid-desktopapp-is-not-rdns"
accepted_appstream_too="url-homepage-missing"
display=:83
window_wait=10
exit_wait=5

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
step="starting"
tmp=""
installed=0
xvfb_pid=""

say() { echo "deb_test: $*"; }
fail() {
    echo "deb_test: FAILED at \"$step\": $*" >&2
    exit 1
}
begin() {
    step=$1
    say "$step"
}

cleanup() {
    status=$?
    trap - EXIT
    if [ -n "$tmp" ] && [ -f "$tmp/zahlix.pid" ] && [ ! -f "$tmp/zahlix.rc" ]; then
        kill "$(cat "$tmp/zahlix.pid")" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$installed" -eq 1 ]; then
        echo "deb_test: removing the package that this test installed" >&2
        $sudo dpkg -r zahlix >/dev/null 2>&1 || echo "deb_test: dpkg -r zahlix failed too" >&2
    fi
    if [ -n "$tmp" ]; then
        if [ "$status" -eq 0 ]; then
            rm -rf "$tmp"
        else
            echo "deb_test: the package and the logs are in $tmp" >&2
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The value of a control field of the package, without the long description's lines.
field() { dpkg-deb -f "$deb" "$1" | head -n 1; }
expect_field() {
    found=$(field "$1")
    [ "$found" = "$2" ] || fail "expected $1: $2, found $1: ${found:-(none)}"
}

begin "checking that this machine has no zahlix package yet"
# A zahlix that the user installed (make install) is theirs: the test, which would replace and
# remove it, leaves it alone and is skipped.
if dpkg -s zahlix >/dev/null 2>&1; then
    say "skipped: zahlix $(dpkg-query -W -f='${Version}' zahlix) is installed on this machine, and this test" \
        "installs and removes the package; make uninstall, then run it again"
    exit 77
fi
[ ! -e /usr/bin/zahlix ] || fail "expected no /usr/bin/zahlix, found one that no package owns"
for tool in dpkg-deb dpkg-shlibdeps dpkg-architecture desktop-file-validate lintian appstreamcli man gzip od readelf strip \
    Xvfb xdpyinfo xdotool xprop timeout dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || fail "expected the program $tool on PATH (make deps installs it), found none"
done

begin "building the package with cpack"
tmp=$(mktemp -d "$build/deb-test.XXXXXX")
if ! "$cpack" -G DEB -B "$tmp" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    fail "expected cpack to make the package, it failed (its output is above)"
fi
arch=$(dpkg --print-architecture)
deb="$tmp/zahlix_${version}_${arch}.deb"
[ -f "$deb" ] || fail "expected $deb, found: $(cd "$tmp" && ls -- *.deb 2>/dev/null || echo 'no .deb')"

begin "checking the control fields"
expect_field Package zahlix
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section utils
expect_field Description "$summary"
maintainer=$(field Maintainer)
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "expected Maintainer: Name <address>, found: ${maintainer:-(none)}"
long_description=$(dpkg-deb -f "$deb" Description | tail -n +2)
[ -n "$long_description" ] || fail "expected a long description below the summary, found none"
size=$(field Installed-Size)
[[ $size =~ ^[1-9][0-9]*$ ]] || fail "expected Installed-Size as a number of KiB, found: ${size:-(none)}"
depends=$(field Depends)
[ -n "$depends" ] || fail "expected Depends from dpkg-shlibdeps, found none"
depends_names=$(echo "$depends" | tr ',|' '\n' | sed 's/(.*//; s/[[:space:]]//g; s/:any$//')
for name in $expected_depends; do
    echo "$depends_names" | grep -qx -- "${name}\(t64\)\?" || fail "expected Depends to name $name, found Depends: $depends"
done
say "Depends: $depends"
say "Installed-Size: $size KiB"

begin "checking the package's files"
listing=$(dpkg-deb -c "$deb")
files=$(echo "$listing" | awk '/^-/ { print $NF }' | sort)
if [ "$files" != "$(echo "$expected_files" | sort)" ]; then
    fail "expected the files:
$expected_files
found:
$files"
fi
outside=$(echo "$listing" | awk '{ print $NF }' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "expected nothing outside /usr, found: $outside"
not_root=$(echo "$listing" | awk '$2 != "root/root" { print $NF " (" $2 ")" }')
[ -z "$not_root" ] || fail "expected every entry owned by root/root, found: $not_root"
modes=$(echo "$listing" | awk '/^-/ { print $1, $NF }' | sort -k 2)
expected_modes=$(echo "$expected_files" |
    awk '{ print ($0 ~ /\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--"), $0 }' | sort -k 2)
[ "$modes" = "$expected_modes" ] || fail "expected the modes:
$expected_modes
found:
$modes"

begin "checking the program, the icons and the desktop entry in the package"
dpkg-deb -x "$deb" "$tmp/root"
program="$tmp/root/usr/bin/zahlix"
if readelf -S --wide "$program" | grep -q '\.symtab'; then
    fail "expected a stripped program, found a symbol table in /usr/bin/zahlix"
fi
strip -o "$tmp/zahlix.stripped" "$build/zahlix"
cmp -s "$program" "$tmp/zahlix.stripped" ||
    fail "expected /usr/bin/zahlix to be $build/zahlix stripped, found another file (a package of an older build?)"
for file in "$program" "$tmp/root/${plugin#./}"; do
    runpath=$(readelf -d "$file" | grep -E 'RPATH|RUNPATH' || true)
    [ -z "$runpath" ] || fail "expected no RPATH or RUNPATH in ${file#"$tmp/root"}, found: $runpath"
done
for size in 16 22 24 32 48 64 128 256; do
    cmp -s "$tmp/root/usr/share/icons/hicolor/${size}x${size}/apps/zahlix.png" "$build/zahlix_${size}.png" ||
        fail "expected the ${size}x${size} icon to be $build/zahlix_${size}.png, found another file"
done
desktop="$tmp/root/usr/share/applications/zahlix.desktop"
if ! desktop-file-validate "$desktop" >"$tmp/validate.log" 2>&1; then
    fail "expected a valid desktop entry, desktop-file-validate found: $(cat "$tmp/validate.log")"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = Zahlix ] || fail "expected Name=Zahlix, found Name=$(entry Name)"
[ "$(entry Exec)" = zahlix ] || fail "expected Exec=zahlix (the packaged /usr/bin/zahlix), found Exec=$(entry Exec)"
[ "$(entry Icon)" = zahlix ] || fail "expected Icon=zahlix (the packaged zahlix.png), found Icon=$(entry Icon)"
wm_class=$(entry StartupWMClass)
[ -n "$wm_class" ] || fail "expected a StartupWMClass in the desktop entry, found none"
[ "$(entry StartupNotify)" = true ] ||
    fail "expected StartupNotify=true (the program ends a launcher's start-up notification), found: $(entry StartupNotify)"

begin "checking the man page, the changelog, the copyright and the AppStream metadata"
doc="$tmp/root/usr/share/doc/zahlix"
# Compressed as Debian does (gzip -9n): no name and no time in the header, the best compression.
for file in "$doc/changelog.gz" "$tmp/root/usr/share/man/man1/zahlix.1.gz"; do
    header=$(od -An -tu1 -N10 "$file" | tr -s ' ' | sed 's/^ //')
    set -- $header
    [ "$1 $2 $3" = "31 139 8" ] || fail "expected $file to be gzip data, found the bytes: $header"
    [ $(($4 & 8)) -eq 0 ] || fail "expected no file name in the gzip header of $file, found one"
    [ "$5 $6 $7 $8" = "0 0 0 0" ] || fail "expected no time in the gzip header of $file, found: $5 $6 $7 $8"
    [ "$9" -eq 2 ] || fail "expected $file compressed with -9 (XFL 2), found XFL $9"
done
first=$(zcat "$doc/changelog.gz" | head -n 1)
[ "$first" = "zahlix ($version) unstable; urgency=medium" ] ||
    fail "expected the changelog to begin with zahlix ($version), found: $first"
trailer=$(zcat "$doc/changelog.gz" | grep -m 1 '^ -- ' || true)
[[ $trailer == " -- $maintainer  "* ]] || fail "expected the changelog signed by $maintainer, found: $trailer"
th=$(zcat "$tmp/root/usr/share/man/man1/zahlix.1.gz" | grep '^\.TH' || true)
[[ $th == *"\"Zahlix $version\""* ]] || fail "expected the man page to name version $version, found: $th"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$tmp/root/usr/share/man/man1/zahlix.1.gz" \
    >"$tmp/man.txt" 2>"$tmp/man.log" || fail "expected man to show the man page, it failed: $(cat "$tmp/man.log")"
[ ! -s "$tmp/man.log" ] || fail "expected no warning from man, found: $(cat "$tmp/man.log")"
for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS "EXIT STATUS"; do
    grep -q "^$section\$" "$tmp/man.txt" || fail "expected the section $section in the man page, found none"
done
[ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "expected a machine-readable copyright, found: $(head -n 1 "$doc/copyright")"
grep -qx "License: Expat" "$doc/copyright" || fail "expected License: Expat in the copyright, found none"
metainfo="$tmp/root/usr/share/metainfo/zahlix.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" || fail "expected the AppStream release $version, found none"
appstreamcli validate-tree --no-net "$tmp/root" >"$tmp/appstream.log" 2>&1 || true
complaints=$(grep -E '^ *[EW]: ' "$tmp/appstream.log" | grep -v -E " ($accepted_appstream|$accepted_appstream_too)( |$)" || true)
[ -z "$complaints" ] ||
    fail "expected no AppStream error or warning but $accepted_appstream and $accepted_appstream_too, found: $complaints"
grep -q " $accepted_appstream " "$tmp/appstream.log" ||
    fail "expected appstreamcli to check the metadata (and name its one warning), found: $(cat "$tmp/appstream.log")"
say "appstreamcli: $(grep -E '^ *[EWI]: ' "$tmp/appstream.log" | sed 's/^ *//' | tr '\n' ';')"

begin "running lintian"
lintian_status=0
lintian --fail-on error,warning --display-level ">=pedantic" --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 ||
    lintian_status=$?
tags=$(grep -E '^[A-Z]: ' "$tmp/lintian.log" || true)
# appstream-metadata-validation-failed only repeats that appstreamcli warned, which the check above
# has read warning by warning (Debian 13's lintian raises it for the two accepted there).
failing=$(echo "$tags" | grep -E '^[EW]: ' | grep -v ': appstream-metadata-validation-failed ' || true)
case $lintian_status in
0) ;;
2) [ -z "$failing" ] || fail "expected no error and no warning from lintian, found:
$tags" ;;
*) fail "expected lintian to check the package, it failed with exit code $lintian_status: $(cat "$tmp/lintian.log")" ;;
esac
say "lintian: ${tags:-no tag}"

begin "installing the package with dpkg -i"
if ! $sudo dpkg -i "$deb" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    installed=1
    fail "expected dpkg -i to install the package, it failed (its output is above)"
fi
installed=1
status=$(dpkg-query -W -f='${Status} ${Version}' zahlix 2>&1 || true)
[ "$status" = "install ok installed $version" ] ||
    fail "expected dpkg to report zahlix $version installed, found: $status"
owned=$(dpkg -L zahlix)
for file in $expected_files; do
    path=${file#.}
    echo "$owned" | grep -qx -- "$path" || fail "expected dpkg -L zahlix to list $path, found:
$owned"
    cmp -s "$path" "$tmp/root$path" || fail "expected the installed $path to be the packaged file, found another"
done
[ -x /usr/bin/zahlix ] || fail "expected an executable /usr/bin/zahlix, found: $(ls -l /usr/bin/zahlix 2>&1)"

begin "starting Xvfb on $display"
# A display left behind by a killed server: its lock names a process that is gone (or a zombie).
lock="/tmp/.X${display#:}-lock"
if [ -e "$lock" ]; then
    owner=$(tr -d ' ' <"$lock")
    if [ ! -d "/proc/$owner" ] || grep -q '^State:[[:space:]]*Z' "/proc/$owner/status" 2>/dev/null; then
        rm -f "$lock" "/tmp/.X11-unix/X${display#:}"
    fi
fi
Xvfb "$display" -dpi 96 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=0
until xdpyinfo -display "$display" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        fail "expected Xvfb to answer on $display, found no server: $(cat "$tmp/xvfb.log")"
    fi
    sleep 0.1
done
kill -0 "$xvfb_pid" 2>/dev/null || fail "expected our Xvfb on $display, found another X server holding it"

begin "starting /usr/bin/zahlix and waiting for its window \"Zahlix\""
# The program runs in a subshell that writes its exit code once it ends.
(
    DISPLAY=$display /usr/bin/zahlix </dev/null >"$tmp/zahlix.log" 2>&1 &
    echo $! >"$tmp/zahlix.pid"
    code=0
    wait $! || code=$?
    echo "$code" >"$tmp/zahlix.rc"
) &
ended() {
    if [ -f "$tmp/zahlix.rc" ]; then
        echo "the program ended with exit code $(cat "$tmp/zahlix.rc"), its output: $(cat "$tmp/zahlix.log")"
    else
        echo "the program still runs, its output so far: $(cat "$tmp/zahlix.log")"
    fi
}
windows=$(DISPLAY=$display timeout "$window_wait" xdotool search --sync --name '^Zahlix$' 2>/dev/null || true)
window=$(echo "$windows" | head -n 1)
[ -n "$window" ] || fail "expected a window titled \"Zahlix\" on $display within $window_wait s, found none; $(ended)"
say "window $window"
found_class=$(xprop -display "$display" -id "$window" WM_CLASS 2>&1 || true)
[[ $found_class == *\"$wm_class\"* ]] ||
    fail "expected the window's WM_CLASS to hold \"$wm_class\" (the desktop entry's StartupWMClass)," \
        "found: $found_class"

begin "pressing Escape in the window"
DISPLAY=$display timeout "$window_wait" xdotool windowfocus --sync "$window" key Escape ||
    fail "expected xdotool to focus window $window and press Escape, it failed; $(ended)"
tries=0
until [ -f "$tmp/zahlix.rc" ]; do
    tries=$((tries + 1))
    [ $tries -le $((exit_wait * 10)) ] || fail "expected the program to end within $exit_wait s of Escape; $(ended)"
    sleep 0.1
done
code=$(cat "$tmp/zahlix.rc")
[ "$code" -eq 0 ] || fail "expected exit code 0 after Escape, found $code; its output: $(cat "$tmp/zahlix.log")"

begin "starting /usr/bin/zahlix with accessibility on and finding its dialog over AT-SPI"
# A session bus of its own with accessibility switched on, and private settings: the bus launcher
# saves the switch in the user's settings.
mkdir -p "$tmp/home"
if ! HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" GSETTINGS_BACKEND=memory DISPLAY=$display \
    timeout 60 dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || exit 1
    /usr/bin/zahlix & pid=$!
    /usr/bin/python3 -c "
import sys, time, pyatspi
for _ in range(100):
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == \"zahlix\"]
    if apps and apps[0].childCount == 1:
        dialog = apps[0][0]
        print(dialog.getRoleName(), dialog.name, [c.name for c in dialog])
        sys.exit(0)
    time.sleep(0.1)
sys.exit(\"no application zahlix with a dialog on the accessibility bus\")"
    found=$?
    grep -o "/usr/lib/.*zahlix-atk.so" /proc/$pid/maps | head -n 1
    kill $pid
    exit $found' >"$tmp/a11y.log" 2>&1; then
    fail "expected the installed program's dialog over AT-SPI, found: $(grep -v dbus-daemon "$tmp/a11y.log")"
fi
grep -q "^dialog Zahlix \['DEC:', 'HEX:', 'BIN:'" "$tmp/a11y.log" ||
    fail "expected the dialog Zahlix with the fields DEC:, HEX:, BIN: first, found: $(grep -v dbus-daemon "$tmp/a11y.log")"
grep -qx "/usr/lib/$multiarch/zahlix/zahlix-atk.so" "$tmp/a11y.log" ||
    fail "expected the program to load the installed plug-in, found: $(grep -v dbus-daemon "$tmp/a11y.log")"
say "$(grep '^dialog' "$tmp/a11y.log")"
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

begin "removing the package with dpkg -r"
if ! $sudo dpkg -r zahlix >"$tmp/remove.log" 2>&1; then
    cat "$tmp/remove.log" >&2
    fail "expected dpkg -r zahlix to remove the package, it failed (its output is above)"
fi
installed=0
for file in $expected_files; do
    path=${file#.}
    [ ! -e "$path" ] || fail "expected $path gone after dpkg -r, found it still there"
done
if dpkg -s zahlix >"$tmp/status.log" 2>&1; then
    fail "expected dpkg -s zahlix to say it is not installed, found: $(cat "$tmp/status.log")"
fi
grep -q "is not installed" "$tmp/status.log" ||
    fail "expected dpkg -s zahlix to say it is not installed, found: $(cat "$tmp/status.log")"

step="done"
say "passed"
