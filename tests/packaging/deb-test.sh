#!/bin/bash
# deb-test.sh <build dir>: `cpack -G DEB` makes a .deb whose Depends name the packages of the
# libraries the executables link, and whose unpacked /usr holds a game that runs from anywhere.
here=$(dirname "$0")
source "$here/common.sh"
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

(cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/out/backgammon_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# Libraries both executables link, found by dpkg-shlibdeps, and what is opened at run time.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libsdl2-2.0-0 libsqlite3-0 libcurl4 libgl1 libegl1; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in section games"

dpkg-deb -x "$deb" "$work/root"
[ -x "$work/root/usr/bin/backgammon" ] || fail "no /usr/bin/backgammon in the package"
grep -q "ExecStart=/usr/bin/backgammon-server" \
    "$work/root/usr/share/doc/backgammon/examples/backgammon-server.service" ||
    fail "the unit example in the package does not start /usr/bin/backgammon-server"
check_game_runs "$work/root/usr" deb
echo "$(basename "$deb"): Depends: $depends"
