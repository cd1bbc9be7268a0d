#!/bin/bash
# deb-test.sh <build dir> <overrides>: `cpack -G DEB` makes the game's three packages; lintian
# finds nothing in them but the information tags <overrides> keeps, AppStream's validator and
# systemd accept their metadata and unit, and the unpacked packages hold a game that runs from /
# as an ordinary user, with its data and the system's fonts, and a server that serves.
here=$(dirname "$0")
source "$here/common.sh"
build=$1 overrides=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli systemd-analyze; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
[ -d /usr/share/fonts/truetype/dejavu ] || { echo "no fonts-dejavu-core: skipped"; exit 77; }

(cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
game=$(ls "$work"/out/backgammon_*.deb)
data=$(ls "$work"/out/backgammon-data_*_all.deb)
server=$(ls "$work"/out/backgammon-server_*.deb)

# Lintian's every tag but the ones kept, each for a reason, in <overrides>: "package: tag
# [context]" lines as lintian prints them.
check_lintian() {
    lintian --pedantic -I -E --tag-display-limit 0 "$@" >"$work/lintian.log" 2>"$work/lintian.err" || true
    grep -E '^[EWIPX]: ' "$work/lintian.log" >"$work/tags" || true
    grep -vE '^(#|$)' "$overrides" >"$work/kept"
    local line kept level unexpected
    unexpected=$(while read -r line; do
        grep -qxF "${line#?: }" "$work/kept" || echo "$line"
    done <"$work/tags")
    [ -z "$unexpected" ] || { cat "$work/lintian.err" >&2; fail "lintian: $unexpected"; }
    while read -r kept; do
        level=$(grep -F ": $kept" "$work/tags" | head -1 | cut -c1)
        [ -n "$level" ] || fail "lintian no longer says \"$kept\": drop it from $overrides"
        case $level in I | P) ;; *) fail "only information tags may be kept: $kept" ;; esac
    done <"$work/kept"
}
# Packages are made from hardened builds; a sanitizer build's are checked for all the rest.
if grep -qx 'BG_HARDENING:BOOL=ON' "$build/CMakeCache.txt"; then
    check_lintian "$game" "$data" "$server"
else
    echo "lintian: skipped, the build is not hardened (BG_HARDENING=OFF)"
fi

depends=$(dpkg-deb -f "$game" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in backgammon-data fonts-dejavu-core libc6 libstdc++6 libsdl2-2.0-0 libsqlite3-0 \
    libcurl4 libgl1 libegl1; do
    grep -qxF "$package" <<<"$names" || fail "the game's Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$game" Recommends)" = backgammon-server ] || fail "the game does not recommend the server"

root=$work/root
for deb in "$game" "$data" "$server"; do dpkg-deb -x "$deb" "$root"; done
chmod 755 "$root"
appstreamcli validate-tree --pedantic --no-net "$root" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "AppStream's validator rejects the metadata"; }

# The unit as installed, verified with its command where the scratch root has it.
unit=$root/usr/lib/systemd/system/backgammon-server.service
grep -q "^ExecStart=/usr/sbin/backgammon-server " "$unit" || fail "the unit does not start /usr/sbin/backgammon-server"
sed "s|^ExecStart=/usr/sbin/|ExecStart=$root/usr/sbin/|" "$unit" >"$work/backgammon-server.service"
MANPATH=$root/usr/share/man systemd-analyze verify "$work/backgammon-server.service" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log" >&2; fail "systemd-analyze verify rejects the unit"; }
exposure=$(systemd-analyze security --offline=yes --no-pager "$work/backgammon-server.service" 2>&1 |
    sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
[ -n "$exposure" ] || fail "systemd-analyze security gave no exposure level"
awk -v e="$exposure" 'BEGIN { exit !(e < 2.0) }' || fail "the unit's exposure level is $exposure, not below 2.0"

check_game_runs "$root/usr/games/backgammon" deb
check_server_runs "$root/usr/sbin/backgammon-server" deb
echo "$(basename "$game") $(basename "$data") $(basename "$server"): install and run; the unit's exposure $exposure"
