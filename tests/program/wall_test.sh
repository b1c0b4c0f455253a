#!/usr/bin/env bash
# The wall between the window's process and the preview process, as the
# build keeps it: no program with a window names a library that parses asset
# files among the libraries it loads, and no source of the window's side
# includes a header of the preview process, whose code reads asset bytes.
#   wall_test.sh SOURCE_FOLDER PROGRAM...
set -u
source_folder="$1"
shift
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# assimp, Mesa's OSMesa, librsvg, libwebp, libjpeg, OpenImageIO, FreeType,
# and FFmpeg's libav libraries.
parsers='^lib(assimp|OSMesa|rsvg|webp|webpdemux|webpmux|sharpyuv|jpeg|turbojpeg|OpenImageIO|freetype|avcodec|avformat|avutil|avfilter|avdevice|swscale|swresample)[.-]'
for program in "$@"; do
    needed="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')" ||
        { fail "readelf could not read $program"; continue; }
    [ -n "$needed" ] || fail "$program names no libraries at all: the check read nothing"
    while read -r library; do
        [[ "$library" =~ $parsers ]] && fail "$(basename "$program") loads $library, which parses asset files"
    done <<<"$needed"
done

# Every folder whose code runs in the window's process, and what it shares.
window_side=(app gui frame catalogue store resources descriptors preview_shared preview_client playback)
cd "$source_folder" || exit 1
for folder in "${window_side[@]}"; do
    [ -d "$folder" ] || fail "no folder $folder: the list of the window's folders is out of date"
done
while IFS= read -r hit; do
    fail "a window-side source includes the preview process's code: $hit"
done < <(grep -rnE '^\s*#\s*include\s*[<"]preview_process/' "${window_side[@]}" \
    --include='*.cpp' --include='*.h')
[ $status -eq 0 ] && echo "The wall holds: $# programs, ${#window_side[@]} window-side folders"
exit $status
