#!/usr/bin/env bash
# Regenerates Brindlemark's bundled pictures (resources/) and the sample
# collection (demo/) from nothing but procedural drawing and synthesis, so every
# byte we ship is our own. Maintainer's tool: the build and tests never run it.
#
# Usage: scripts/make_demo_media.sh        (Debian/Ubuntu; installs its tools via apt)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RES=$ROOT/resources
DEMO=$ROOT/demo
A=$DEMO/assets

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

SR=22050 # mono 22.05 kHz keeps the sample sounds small and is plenty for effects
# Sounds are normalised to a -3 dBFS peak; the square-wave ones to -5/-6, because
# at the same peak they sound much louder and their mp3 overshoots to clipping.

# --------------------------------------------------------------------------
# Tools
# --------------------------------------------------------------------------
install_tools() {
	# libsox-fmt-all lets sox read back the mp3/ogg files in the final check.
	local pkgs=(imagemagick sox libsox-fmt-all lame vorbis-tools fonts-dejavu-core)
	local missing=() p
	for p in "${pkgs[@]}"; do
		dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
	done
	((${#missing[@]})) || return 0
	local sudo=()
	[[ $(id -u) -eq 0 ]] || sudo=(sudo)
	echo "Installing: ${missing[*]}"
	"${sudo[@]}" apt-get update -qq
	"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
install_tools

# ImageMagick 7 calls it "magick"; Debian bookworm ships 6 with "convert".
if command -v magick >/dev/null; then IM=magick; else IM=convert; fi

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# -strip drops timestamps and profiles, so a rerun gives identical files.
# -depth 8 because fx/gradients would otherwise give 16-bit PNGs.
# -type TrueColor because pictures coloured from a grey pattern would otherwise
# still be written as greyscale by the JPEG and Targa coders.
PNG_OPTS=(-strip -depth 8)
JPG_OPTS=(-strip -type TrueColor -quality 85 -sampling-factor 2x2)

# --------------------------------------------------------------------------
# resources/
# --------------------------------------------------------------------------
make_sound_picture() {
	# Shown instead of an image preview when the asset is a sound: black text,
	# white ground, 231x66, plain 24-bit RGB. The text is trimmed to its ink
	# first so that it is centred on the letters, not on the font's line box.
	"$IM" -background white -fill black -font "$FONT" -pointsize 40 label:"Sound file" \
		-trim +repage -bordercolor white -border 12x0 \
		-gravity West -extent 231x66 \
		"${PNG_OPTS[@]}" PNG24:"$RES/sound_file.png"
}

make_icon() { # SIZE
	local s=$1 m r e pt streak
	# Small sizes use the full square, fixed corners and a larger letter so the
	# "B" stays readable at 16 px; the brindle streaks only show from 48 px up.
	if ((s >= 32)); then
		m=$((s / 16)) r=$(((s - 2 * (s / 16)) / 5)) pt=$((s * 74 / 100))
	else
		m=0 r=3 pt=14
	fi
	e=$((s - 1 - m))
	if ((s >= 48)); then streak=55; else streak=100; fi # 100% = streaks washed out
	"$IM" -size "${s}x${s}" gradient:'#c0823f-#6a3f1e' \
		\( -size "${s}x${s}" -seed 7 plasma:grey50-grey50 -colorspace Gray -blur 0x$((s / 24 + 1)) \
		-fx "0.5+0.5*sin(2*pi*(5.5*(i+0.35*j)/w + 2.5*(u-0.5)))" \
		-sigmoidal-contrast 8x60% -fill white -colorize "$streak%" \) \
		-compose Multiply -composite \
		\( -size "${s}x${s}" xc:black -fill white -draw "roundrectangle $m,$m,$e,$e,$r,$r" \) \
		-alpha off -compose CopyOpacity -composite \
		-compose Over -gravity center -font "$FONT_BOLD" -pointsize "$pt" -fill white -annotate +0+0 B \
		"${PNG_OPTS[@]}" PNG32:"$RES/app_icon_$s.png"
}

mkdir -p "$RES"
rm -f "$RES/sound_file.png" "$RES"/app_icon_{16,32,48,256}.png
make_sound_picture
for size in 16 32 48 256; do make_icon "$size"; done

# --------------------------------------------------------------------------
# demo/ : start clean so files dropped from this script do not linger
# --------------------------------------------------------------------------
rm -rf "$A" "$DEMO/project.bmkcat"
mkdir -p "$A"

# ---- PixelForge: images in every format the program previews -------------
PF=$A/PixelForge
mkdir -p "$PF/textures/wood" "$PF/patterns" "$PF/tiles" "$PF/ui" "$PF/sprites"

# Growth rings bent by smooth noise (the pow() narrows the dark late-wood
# lines), times a fine streaky grain.
wood() { # SIZE SEED RINGS DARK LIGHT OUTPUT-ARGS...
	local size=$1 seed=$2 rings=$3 dark=$4 light=$5
	shift 5
	"$IM" -size "$size" -seed "$seed" plasma:grey50-grey50 -colorspace Gray -blur 0x6 -auto-level \
		-fx "pow(0.5+0.5*sin(2*pi*($rings*hypot(0.5*(i/w-0.1), j/h-0.2) + u)), 0.4)" \
		\( -size "$size" xc: -seed "$seed" +noise Random -colorspace Gray -motion-blur 0x14+0 -auto-level \
		-fill white -colorize 70% \) \
		-compose Multiply -composite -colorspace sRGB +level-colors "$dark,$light" "$@"
}

wood 256x256 21 6 '#9a6433' '#e2b77c' "${PNG_OPTS[@]}" PNG24:"$PF/textures/wood/oak.png"
wood 256x256 33 9 '#3b2314' '#7d5333' "${JPG_OPTS[@]}" "$PF/textures/wood/walnut.jpg"

# Bricks: staggered rows, each brick a slightly different red, then grit.
bricks_draw=""
shades=('#9c4a30' '#a8553a' '#8e422b' '#b05e40' '#97472f')
for ((row = 0; row < 8; row++)); do
	y0=$((row * 16 + 1)) y1=$((row * 16 + 14))
	off=$(((row % 2) * 16))
	for ((col = -1; col < 4; col++)); do
		x0=$((col * 32 + off + 1)) x1=$((col * 32 + off + 30))
		bricks_draw+="fill ${shades[$(((row * 3 + col + 7) % 5))]} rectangle $x0,$y0 $x1,$y1 "
	done
done
"$IM" -size 128x128 xc:'#c9c1b3' -draw "$bricks_draw" \
	-seed 5 -attenuate 0.4 +noise Gaussian -blur 0x0.4 \
	"${PNG_OPTS[@]}" PNG24:"$PF/textures/bricks.png"

# Stone in two formats on purpose: one asset, two files.
"$IM" -size 128x128 -seed 9 plasma:grey50-grey50 -colorspace Gray -blur 0x1.5 \
	-shade 120x40 -auto-level -colorspace sRGB +level-colors '#4a4740,#c9c2b4' "$T/stone.png"
"$IM" "$T/stone.png" "${PNG_OPTS[@]}" PNG24:"$PF/textures/stone.png"
"$IM" "$T/stone.png" "${JPG_OPTS[@]}" "$PF/textures/stone.jpg"

# Checker at the author's top level (an asset with no sub-folder).
"$IM" -size 128x128 xc: -fx "(floor(i/16)+floor(j/16))%2" \
	+level-colors '#2c3e50,#ecf0f1' "${PNG_OPTS[@]}" PNG24:"$PF/checker.png"

"$IM" -size 256x128 gradient:'#2b1055-#ff9a4d' \
	-fill '#ffd36b' -draw "circle 176,92 176,66" -blur 0x1 \
	-fill '#1c0f2e' -draw "polygon 0,128 0,104 40,92 90,106 140,90 200,108 256,96 256,128" \
	"${JPG_OPTS[@]}" "$PF/patterns/sunset_gradient.jpg"

"$IM" -size 256x256 -seed 4 plasma:fractal -colorspace Gray -blur 0x3 -auto-level \
	-colorspace sRGB +level-colors '#3f7fd0,#ffffff' "${PNG_OPTS[@]}" PNG24:"$PF/patterns/clouds.png"

# Targa, uncompressed: the most widely readable variant.
"$IM" -size 64x64 xc: -seed 12 +noise Random -colorspace Gray -blur 0x0.6 -motion-blur 0x4+90 \
	-auto-level -colorspace sRGB +level-colors '#1f5d1a,#7cc04a' -strip -depth 8 -type TrueColor -compress None "$PF/tiles/grass.tga"

# BMP3 = plain 24-bit Windows bitmap with the oldest, most widely read header.
"$IM" -size 96x64 xc:'#1b2631' \
	-fill '#34495e' -stroke '#85a3c0' -strokewidth 2 -draw "roundrectangle 3,3 92,60 6,6" \
	-stroke none -fill '#4f6d8a' -draw "rectangle 5,5 90,16" \
	-fill '#dbe6f0' -draw "circle 84,10 84,13" \
	-strip -type TrueColor BMP3:"$PF/ui/panel.bmp"

# Button with a transparent surround (32-bit PNG).
"$IM" -size 128x48 gradient:'#6fd36f-#2e8b3e' \
	\( -size 128x48 xc:black -fill white -draw "roundrectangle 1,1 126,46 12,12" \) \
	-alpha off -compose CopyOpacity -composite -compose Over \
	-gravity center -font "$FONT_BOLD" -pointsize 22 -fill '#0f3d17' -annotate +1+2 PLAY \
	-fill white -annotate +0+0 PLAY "${PNG_OPTS[@]}" PNG32:"$PF/ui/button.png"

# Animated GIF: a coin turning about its vertical axis, 8 frames.
frames=()
for ((k = 0; k < 8; k++)); do
	w=$(awk -v k="$k" 'BEGIN { c = cos(k * 3.14159265 / 4); if (c < 0) c = -c; w = int(13 * c + 0.5); print (w < 1 ? 1 : w) }')
	"$IM" -size 32x32 xc:none -fill '#f2c230' -stroke '#a2700e' -strokewidth 2 \
		-draw "ellipse 16,16 $w,13 0,360" -stroke none -fill '#ffe680' \
		-draw "ellipse 16,16 $((w / 2)),8 0,360" "$T/coin_$k.png"
	frames+=("$T/coin_$k.png")
done
"$IM" -delay 10 -dispose Background -loop 0 "${frames[@]}" -strip "$PF/sprites/coin_spin.gif"

# ---- SoundSmith: short effects, some in several formats --------------------
SS=$A/SoundSmith
mkdir -p "$SS/weapons" "$SS/pickups" "$SS/ui" "$SS/Space pack"

# -R makes sox's noise and dither repeatable between runs. Rate and channels go
# before -n so that synth itself runs at 22.05 kHz: after -n they would apply to
# the output only, sox would synthesise at 48 kHz and resample, and lengths
# given in samples would come out wrong.
tone() { # OUT.wav SOX-EFFECTS...
	local out=$1
	shift
	sox -R -r "$SR" -c 1 -n -b 16 "$out" "$@"
}
joinwav() { # OUT.wav IN.wav... -- back to back, then normalised
	local out=$1
	shift
	sox -R "$@" "$out" gain -n -6
}
# Writes WAV.wav as BASE.<fmt> for each fmt given. A fixed ogg serial keeps reruns identical.
publish() { # WAV BASE FMT...
	local wav=$1 base=$2 fmt
	shift 2
	for fmt in "$@"; do
		case $fmt in
		wav) cp "$wav" "$base.wav" ;;
		ogg) oggenc -Q -q 2 --serial 1 -o "$base.ogg" "$wav" ;;
		mp3) lame --quiet -b 40 -m m "$wav" "$base.mp3" ;;
		esac
	done
}

tone "$T/laser.wav" synth 0.45 square 1900:160 sine mix 950:80 \
	gain -8 lowpass 3500 fade q 0.005 0.45 0.25 gain -n -5
publish "$T/laser.wav" "$SS/weapons/laser" wav ogg mp3

# Explosion: filtered pink noise (audible on small speakers too) plus a falling
# low thump, long tail.
tone "$T/boom_noise.wav" synth 1.4 pinknoise gain -8 lowpass 1800 fade q 0.005 1.4 1.3
tone "$T/boom_thump.wav" synth 1.4 sine 110:35 gain -3 fade q 0.005 1.4 1.0
sox -R -m "$T/boom_noise.wav" "$T/boom_thump.wav" "$T/explosion.wav" reverb 30 gain -n -3
publish "$T/explosion.wav" "$SS/weapons/explosion" wav ogg

# Coin: the classic two-note blip (B5 then E6).
tone "$T/coin_a.wav" synth 0.08 square 987.8 gain -6 lowpass 5000
tone "$T/coin_b.wav" synth 0.32 square 1318.5 gain -6 lowpass 5000 fade q 0 0.32 0.28
joinwav "$T/coin.wav" "$T/coin_a.wav" "$T/coin_b.wav"
publish "$T/coin.wav" "$SS/pickups/coin" wav ogg mp3

tone "$T/jump.wav" synth 0.3 square 280:880 gain -8 lowpass 3000 fade q 0.005 0.3 0.12 gain -n -6
publish "$T/jump.wav" "$SS/jump" wav

tone "$T/sel_a.wav" synth 0.06 sine 1046.5 fade q 0.003 0.06 0.02
tone "$T/sel_gap.wav" trim 0 0.04
tone "$T/sel_b.wav" synth 0.2 sine 1568 fade q 0.003 0.2 0.17
joinwav "$T/menu_select.wav" "$T/sel_a.wav" "$T/sel_gap.wav" "$T/sel_b.wav"
publish "$T/menu_select.wav" "$SS/ui/menu_select" ogg

# "Space pack" has a space in the folder name on purpose.
tone "$T/warp.wav" synth 1.2 sawtooth 90:900 sine mix 180:1800 gain -8 lowpass 2500 \
	phaser 0.8 0.74 3 0.4 0.5 -t fade q 0.05 1.2 0.5 gain -n -3
publish "$T/warp.wav" "$SS/Space pack/warp" ogg mp3

tone "$T/ping.wav" synth 0.6 sine 1250 fade q 0.003 0.6 0.57 pad 0 0.4 \
	echo 0.8 0.7 180 0.35 gain -n -3
publish "$T/ping.wav" "$SS/Space pack/radar_ping" wav

# ---- Retro Tunes: two short music loops -----------------------------------
RT=$A/Retro\ Tunes
mkdir -p "$RT/loops"

# Chip loop, 120 bpm, two bars = 4 s: Am F C G, a square-wave arpeggio in
# sixteenths, triangle bass in eighths and a noise hat. Pitches use sox's %N
# notation, N semitones from A4. Lengths are in whole samples so that the three
# parts end on exactly the same sample and the loop does not drift.
STEP=2756 # one sixteenth in samples: 22050 / 8, rounded down
chords=("0 3 7 12" "-4 0 3 8" "3 7 10 15" "-2 2 5 10")
bass=(-24 -28 -21 -26)
arp=() low=() hat=()
n=0
for ((c = 0; c < 4; c++)); do
	read -r r t f o <<<"${chords[$c]}"
	for p in "$r" "$t" "$f" "$o" "$f" "$t" "$f" "$o"; do
		tone "$T/arp_$n.wav" synth "${STEP}s" square "%$p" gain -14 lowpass 6000 fade q 0.002 "${STEP}s" 0.1
		arp+=("$T/arp_$n.wav")
		n=$((n + 1))
	done
	b=${bass[$c]}
	for p in "$b" "$b" "$((b + 12))" "$b"; do
		tone "$T/bass_$n$p.wav" synth "$((2 * STEP))s" triangle "%$p" fade q 0.005 "$((2 * STEP))s" 0.05 gain -8
		low+=("$T/bass_$n$p.wav")
		hat+=("$T/hat.wav")
	done
done
tone "$T/hat.wav" synth 660s whitenoise gain -18 highpass 6000 fade q 0 660s 660s pad 0 "$((2 * STEP - 660))s"
sox -R "${arp[@]}" "$T/arp.wav"
sox -R "${low[@]}" "$T/low.wav"
sox -R "${hat[@]}" "$T/hats.wav"
sox -R -m "$T/arp.wav" "$T/low.wav" "$T/hats.wav" "$T/chip_loop.wav" gain -n -3
publish "$T/chip_loop.wav" "$RT/loops/chip_loop" ogg mp3

# Pad: Cmaj7 then Am7, 1.5 s each, four sines mixed per chord; the
# tremolo period divides the length so the loop point falls on the same phase.
tone "$T/pad_a.wav" synth 1.5 sine %-9 sine mix %-5 sine mix %-2 sine mix %2 gain -3 fade q 0.02 1.5 0.02
tone "$T/pad_b.wav" synth 1.5 sine %-12 sine mix %-9 sine mix %-5 sine mix %-2 gain -3 fade q 0.02 1.5 0.02
sox -R "$T/pad_a.wav" "$T/pad_b.wav" "$T/drift_pad.wav" tremolo 2 30 gain -n -3
publish "$T/drift_pad.wav" "$RT/loops/drift_pad" ogg mp3

# ---- Low Poly Lab: Wavefront OBJ models ------------------------------------
LP=$A/Low\ Poly\ Lab
mkdir -p "$LP/props" "$LP/vehicles"

# Crate: unit cube with a texture and a material file that points at it.
cat >"$LP/props/crate.obj" <<'EOF'
# Wooden crate, 1 x 1 x 1, centred on the origin
mtllib crate.mtl
o crate
v -0.5 -0.5  0.5
v  0.5 -0.5  0.5
v  0.5  0.5  0.5
v -0.5  0.5  0.5
v -0.5 -0.5 -0.5
v  0.5 -0.5 -0.5
v  0.5  0.5 -0.5
v -0.5  0.5 -0.5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn  0  0  1
vn  0  0 -1
vn  1  0  0
vn -1  0  0
vn  0  1  0
vn  0 -1  0
usemtl crate_wood
s off
f 1/1/1 2/2/1 3/3/1 4/4/1
f 6/1/2 5/2/2 8/3/2 7/4/2
f 2/1/3 6/2/3 7/3/3 3/4/3
f 5/1/4 1/2/4 4/3/4 8/4/4
f 4/1/5 3/2/5 7/3/5 8/4/5
f 5/1/6 6/2/6 2/3/6 1/4/6
EOF

cat >"$LP/props/crate.mtl" <<'EOF'
# Material for crate.obj
newmtl crate_wood
Ka 1.000 1.000 1.000
Kd 1.000 1.000 1.000
Ks 0.050 0.050 0.050
Ns 10.0
d 1.0
illum 2
map_Kd crate.png
EOF

# Crate face: planks, a dark frame, a diagonal brace and four nails.
wood 128x128 44 5 '#8a5a2c' '#d49a5a' "$T/crate_wood.png"
"$IM" "$T/crate_wood.png" -fill none -stroke '#5a3a1c' -strokewidth 2 \
	-draw "line 0,32 127,32" -draw "line 0,64 127,64" -draw "line 0,96 127,96" \
	-stroke '#4a2e14' -strokewidth 14 -draw "rectangle 7,7 120,120" \
	-stroke '#6e4521' -strokewidth 10 -draw "line 18,110 110,18" \
	-stroke none -fill '#b8b8b8' \
	-draw "circle 7,7 7,10" -draw "circle 120,7 120,10" \
	-draw "circle 7,120 7,123" -draw "circle 120,120 120,123" \
	"${PNG_OPTS[@]}" PNG24:"$LP/props/crate.png"

# Ship: no .mtl on purpose (an asset of just a model and a picture).
cat >"$LP/vehicles/ship.obj" <<'EOF'
# Low-poly fighter: nose along +Z, wings along X, fin up +Y
o ship
v  0.00  0.00  2.00
v  0.00  0.35  0.00
v -0.45  0.00  0.00
v  0.00 -0.25  0.00
v  0.45  0.00  0.00
v  0.00  0.00 -1.00
v -1.60  0.00 -0.80
v  1.60  0.00 -0.80
v  0.00  0.90 -1.00
vt 0.5 1.0
vt 0.0 0.0
vt 1.0 0.0
s off
# hull, front
f 1/1 2/2 3/3
f 1/1 5/2 2/3
f 1/1 3/2 4/3
f 1/1 4/2 5/3
# hull, rear
f 6/1 3/2 2/3
f 6/1 2/2 5/3
f 6/1 4/2 3/3
f 6/1 5/2 4/3
# wings, top and bottom
f 3/1 6/2 7/3
f 3/1 7/2 6/3
f 5/1 8/2 6/3
f 5/1 6/2 8/3
# fin, both sides
f 2/1 9/2 6/3
f 2/1 6/2 9/3
EOF

"$IM" -size 128x128 gradient:'#c8d0d8-#7d8792' \
	-fill none -stroke '#5b6470' -strokewidth 1 \
	-draw "line 0,42 127,42" -draw "line 0,85 127,85" -draw "line 64,0 64,127" \
	-stroke none -fill '#e04a3a' -draw "polygon 64,8 80,36 48,36" \
	-fill '#3aa0e0' -draw "rectangle 24,100 104,110" \
	"${PNG_OPTS[@]}" PNG24:"$LP/vehicles/ship.png"

# Pyramid at the author's top level: a model alone, no texture or material.
cat >"$LP/pyramid.obj" <<'EOF'
# Square pyramid, base 2 x 2 on y = 0, apex at y = 1.5
o pyramid
v -1.0 0.0  1.0
v  1.0 0.0  1.0
v  1.0 0.0 -1.0
v -1.0 0.0 -1.0
v  0.0 1.5  0.0
vn  0.0000 0.5547  0.8321
vn  0.8321 0.5547  0.0000
vn  0.0000 0.5547 -0.8321
vn -0.8321 0.5547  0.0000
vn  0.0000 -1.0000 0.0000
s off
f 1//1 2//1 5//1
f 2//2 3//2 5//2
f 3//3 4//3 5//3
f 4//4 1//4 5//4
f 1//5 4//5 3//5 2//5
EOF

# --------------------------------------------------------------------------
# demo/project.bmkcat: annotations for a few of the assets above.
# Records of 7 lines: key, tags, rating, notes (line breaks as the marker
# below), then three empty lines. Records are sorted by key in byte order.
# --------------------------------------------------------------------------
BR='---%%%ENTER%%%---'
record() { # KEY TAGS RATING NOTES
	printf '%s\n%s\n%s\n%s\n\n\n\n' "$1" "$2" "$3" "$4"
}
{
	record "Low Poly Lab/props/crate" "prop, wood" 4 "Filler prop for the warehouse level."
	record "PixelForge/textures/wood/oak" "texture, wood" 5 "Warm tone for the tavern floor.${BR}Use walnut for the darker rooms."
	record "PixelForge/ui/button" "ui" 2 "Needs a pressed state."
	record "Retro Tunes/loops/chip_loop" "chiptune, loop, music" 3 "Title screen candidate."
	record "SoundSmith/Space pack/warp" "sci-fi" 0 "Too long for menus?"
	record "SoundSmith/weapons/laser" "sci-fi, weapon" 5 "Default blaster."
} >"$DEMO/project.bmkcat"

# Guard the ordering rule: keys are every 7th line starting with the first.
awk 'NR % 7 == 1' "$DEMO/project.bmkcat" | LC_ALL=C sort -c

# --------------------------------------------------------------------------
# Check: every sound decodes, and the sample stays small.
# --------------------------------------------------------------------------
find "$A" -type f \( -name '*.wav' -o -name '*.ogg' -o -name '*.mp3' \) -print0 |
	while IFS= read -r -d '' f; do
		sox "$f" -n stat 2>/dev/null || { echo "does not decode: $f" >&2; exit 1; }
	done
du -sh "$DEMO" "$RES"
