#!/usr/bin/env bash
# The installed program: what `cmake --install` puts where, the desktop entry
# and AppStream metadata valid, the two Debian packages built from the same
# rules with sane fields, no lintian error and between them exactly the
# installed files, the program's hardening, and the packaged program starting
# on a sample collection.
#   package_test.sh BUILD_FOLDER SOURCE_FOLDER     (needs a display and xdotool)
set -u
build="$1"
source_folder="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
app_id=example.brindlemark.Brindlemark

cmake --install "$build" --prefix "$work/prefix/usr" >/dev/null || fail "cmake --install"
installed="$(cd "$work/prefix" && find . -type f | sort)"
for expected in ./usr/bin/brindlemark ./usr/libexec/brindlemark/brindlemark-preview \
    ./usr/libexec/brindlemark/brindlemark-textures.so \
    "./usr/share/applications/$app_id.desktop" \
    "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/doc/brindlemark/copyright \
    ./usr/share/doc/brindlemark/changelog.gz; do
    grep -qx "$expected" <<<"$installed" || fail "not installed: $expected"
done
for size in 16 32 48 256; do
    icon="./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    grep -qx "$icon" <<<"$installed" || fail "not installed: $icon"
done
desktop-file-validate "$work/prefix/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$work/prefix/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate"

(cd "$build" && cpack -B "$work/package" >/dev/null) || fail "cpack"
deb="$(ls "$work"/package/brindlemark_*.deb)"
textures_deb="$(ls "$work"/package/brindlemark-textures_*.deb)"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brindlemark ] || fail "Package: $(field Package)"
[ "$(field Version)" = 0.6 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
for needed in libwxgtk3.2 libwxgtk-media3.2 libc6 libseccomp2 gstreamer1.0-plugins-good; do
    [[ "$(field Depends)" == *"$needed"* ]] || fail "Depends lacks $needed: $(field Depends)"
done
[[ "$(field Depends)" != *libopenimageio* ]] || fail "the program depends on OpenImageIO"
for recommended in brindlemark-textures gstreamer1.0-plugins-bad gstreamer1.0-libav \
    timgm6mb-soundfont; do
    [[ "$(field Recommends)" == *"$recommended"* ]] ||
        fail "Recommends lacks $recommended: $(field Recommends)"
done
textures_depends="$(dpkg-deb -f "$textures_deb" Depends)"
[[ "$textures_depends" == *"brindlemark (= 0.6)"* && "$textures_depends" == *libopenimageio* ]] ||
    fail "brindlemark-textures Depends: $textures_depends"
for package in "$deb" "$textures_deb"; do
    lintian --no-tag-display-limit "$package" >"$work/lintian" 2>&1
    if grep -q '^E:' "$work/lintian"; then
        cat "$work/lintian" >&2
        fail "lintian errors in $package"
    fi
done
packaged="$(for package in "$deb" "$textures_deb"; do dpkg-deb -c "$package"; done |
    awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$packaged" = "$installed" ] || fail "package contents differ: $(diff <(echo "$packaged") <(echo "$installed"))"
dpkg-deb -c "$textures_deb" | grep -q 'brindlemark-textures.so$' || fail "the plug-in is not in brindlemark-textures"

# Debian's hardening on every program and the plug-in: read-only relocations
# bound at start, position-independent, fortified, with a stack protector.
dpkg -x "$deb" "$work/root"
dpkg -x "$textures_deb" "$work/root"
for binary in usr/bin/brindlemark usr/libexec/brindlemark/brindlemark-preview \
    usr/libexec/brindlemark/brindlemark-textures.so; do
    headers="$(readelf -W -lhd "$work/root/$binary")"
    grep -q GNU_RELRO <<<"$headers" || fail "$binary: no relro"
    grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$headers" || fail "$binary: not bound at start"
    grep -q 'Type: *DYN' <<<"$headers" || fail "$binary: not position-independent"
    symbols="$(readelf -W --dyn-syms "$work/root/$binary")"
    grep -q __stack_chk_fail <<<"$symbols" || fail "$binary: no stack protector"
done
readelf -W --dyn-syms "$work/root/usr/bin/brindlemark" | grep -q '__[a-z]*_chk' ||
    fail "brindlemark: not fortified"

# The packaged program, unpacked into a disposable root, on a sample collection.
program="$work/root/usr/bin/brindlemark"
[ "$("$program" --version)" = "Brindlemark 0.6" ] || fail "--version of the packaged program"
cp -R "$source_folder/demo" "$work/sample"
"$program" "$work/sample" &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --pid $pid --name Brindlemark >/dev/null ||
    fail "the packaged program showed no window"
kill -0 $pid || fail "the packaged program ended"
kill $pid
echo "package_test: all passed"
