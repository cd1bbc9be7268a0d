#!/bin/bash
# install-test.sh <build dir>: `cmake --install` into a temporary prefix gives a complete game
# and server that run from anywhere, and what it installs for the desktop and the manual is valid.
here=$(dirname "$0")
source "$here/common.sh"
build=$1
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in games/backgammon sbin/backgammon-server share/backgammon/dictionary.bytes \
    share/backgammon/l10n.bytes share/backgammon/fonts/DejaVuSans.ttf \
    share/backgammon/sounds/dice.wav share/applications/org.example.backgammon.desktop \
    share/metainfo/org.example.backgammon.metainfo.xml \
    share/icons/hicolor/scalable/apps/backgammon.svg share/icons/hicolor/48x48/apps/backgammon.png \
    share/man/man6/backgammon.6.gz share/man/man8/backgammon-server.8.gz \
    share/doc/backgammon/copyright lib/systemd/system/backgammon-server.service; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ -n "$(ls "$prefix/share/backgammon/sprites/chips")" ] || fail "no checker sprites installed"
[ ! -e "$prefix/bin" ] || fail "installed into bin/: $(ls "$prefix/bin")"

check_game_runs "$prefix/games/backgammon" prefix
check_server_runs "$prefix/sbin/backgammon-server" prefix

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/org.example.backgammon.desktop" ||
        fail "the desktop entry does not validate"
fi

# Every option --help lists is in the manual page, and the pages format without a warning.
check_manual() {
    local help=$1 page=$2 text
    text=$(zcat "$page")
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qF -- "${option//-/\\-}" <<<"$text" || fail "$page does not describe $option"
    done
    if command -v man >/dev/null; then
        local warnings
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
    fi
}
check_manual "$("$prefix/games/backgammon" --help)" "$prefix/share/man/man6/backgammon.6.gz"
check_manual "$("$prefix/sbin/backgammon-server" --help; "$prefix/sbin/backgammon-server" grant --help)" \
    "$prefix/share/man/man8/backgammon-server.8.gz"

# The unit names the server where this install put it.
grep -qxF "ExecStart=$prefix/sbin/backgammon-server --listen 127.0.0.1:8787 --db /var/lib/backgammon-server/server.db" \
    "$prefix/lib/systemd/system/backgammon-server.service" ||
    fail "the unit does not start $prefix/sbin/backgammon-server"
echo "installed into $prefix: complete, runs from /"
