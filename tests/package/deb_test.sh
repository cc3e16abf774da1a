#!/usr/bin/env bash
# deb_test.sh BUILD_DIR MAP: makes the .deb of the build with CPack, checks
# what it holds and depends on, unpacks it with dpkg-deb -x into a temporary
# root and starts the program from there, offscreen, on MAP: in Russian and
# in English, which it can show only when it finds its installed language file.
set -euo pipefail
build="$1"
map="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvo-deb-XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "deb_test: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/tarvo_*.deb)
[[ -f "${debs[0]}" ]] || fail "cpack made no tarvo_*.deb"
deb="${debs[0]}"

# The dependencies: Qt and SQLite as dpkg-shlibdeps found them, and the fonts.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 libqt6svg6 libqt6gui6 libsqlite3-0 libexpat1 fonts-wine fonts-urw-base35 \
    fonts-dejavu-core qt6-translations-l10n; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tarvo usr/bin/trvc usr/bin/trvtool usr/bin/trvtool-render usr/bin/tarvo-nmea \
    usr/bin/tarvo-wpt \
    usr/share/tarvo/0409.rll usr/share/tarvo/help/tarvo_0409.htm \
    usr/share/tarvo/help/tarvo_0419.htm usr/share/applications/tarvo.desktop \
    usr/share/metainfo/tarvo.metainfo.xml usr/share/icons/hicolor/scalable/apps/tarvo.svg \
    usr/share/icons/hicolor/32x32/apps/tarvo.png; do
    [[ -s "$root/$file" ]] || fail "the package lacks /$file"
done
grep -qx 'Exec=tarvo %f' "$root/usr/share/applications/tarvo.desktop" ||
    fail "the launcher does not start tarvo"
"$root/usr/bin/trvtool" info "$map" >"$work/info.json" || fail "the installed trvtool fails"
# "render" is a program of its own that trvtool finds beside itself.
QT_QPA_PLATFORM=offscreen "$root/usr/bin/trvtool" render "$map" --center 43.735,7.42 --zoom 5 \
    --size 240x320 -o "$work/render.png" \
    >"$work/render.json" 2>&1 || { cat "$work/render.json" >&2; fail "the installed trvtool render fails"; }
[[ -s "$work/render.png" ]] || fail "trvtool render made no picture"

# The program from the unpacked root, with a device root and XDG folders of
# its own, the root's share among the desktop's folders as an installation's
# is; it saves its window and leaves in order.
run() {
    local language="$1"
    mkdir -p "$work/$language"
    env -u DISPLAY -u WAYLAND_DISPLAY -u LANG -u LC_MESSAGES LC_ALL="$language" \
        QT_QPA_PLATFORM=offscreen HOME="$work/$language" XDG_DATA_HOME="$work/$language/data" \
        XDG_DATA_DIRS="$root/usr/share:/usr/share" \
        TARVO_HOME="$work/$language/device" TARVO_SCREENSHOT="$work/$language.png" \
        TARVO_SCREENSHOT_AFTER_MS=200 "$root/usr/bin/tarvo" "$map" \
        >"$work/$language.log" 2>&1 || { cat "$work/$language.log" >&2; fail "tarvo ($language) failed"; }
    [[ -s "$work/$language.png" ]] || { cat "$work/$language.log" >&2; fail "no picture ($language)"; }
    # Its menu entry is the installed one; a launcher of its own would show it twice.
    [[ -d "$work/$language/data/fonts" ]] || fail "the program did not set up the user's files"
    [[ ! -e "$work/$language/data/applications/Tarvo Vaza.desktop" ]] ||
        fail "the packaged copy wrote a launcher of its own beside its menu entry"
}
run ru_RU.UTF-8
run en_US.UTF-8
# Without the language file English falls back to the built-in Russian.
if cmp -s "$work/ru_RU.UTF-8.png" "$work/en_US.UTF-8.png"; then
    fail "the English window is the Russian one: 0409.rll was not found"
fi
echo "deb_test: $(basename "$deb") installs and runs"
