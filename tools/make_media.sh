#!/usr/bin/env bash
# Makes the small test and demo media with ffmpeg's generators (no input files):
#   short.mp4   5 s, test picture and a tone
#   long.mp4    about 70 s, tiny picture and low bitrate (longer than a minute on purpose)
#   tracks.mkv  5 s, two audio tracks (eng, fre) and one subtitle track (spa)
#   long.m3u8, tracks.m3u8   the same pictures as HLS playlists with .ts segments, for links
#               that are opened as they are (the catalogue uses both forms)
#   long.mpd    the same picture as a DASH manifest with .m4s segments, for channels whose
#               first link is DASH
# Files that exist already are kept. Each is written under a temporary name first, so a
# server never sees half a file.
set -euo pipefail
out=${1:?usage: make_media.sh <outdir>}
mkdir -p "$out"
ff=(ffmpeg -nostdin -hide_banner -loglevel error -y)
video=(-c:v libx264 -preset ultrafast -pix_fmt yuv420p)

make() {
  local name=$1; shift
  [ -s "$out/$name" ] && return 0
  local tmp="$out/.tmp-$$-$name"
  "${ff[@]}" "$@" "$tmp"
  mv -f "$tmp" "$out/$name"
}

make short.mp4 \
  -f lavfi -i "testsrc=size=320x240:rate=25:duration=5" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=5" \
  "${video[@]}" -c:a aac -b:a 64k -movflags +faststart -f mp4

make long.mp4 \
  -f lavfi -i "testsrc2=size=160x120:rate=10:duration=70" \
  -f lavfi -i "sine=frequency=330:sample_rate=22050:duration=70" \
  "${video[@]}" -b:v 60k -c:a aac -b:a 24k -movflags +faststart -f mp4

srt="$out/.tmp-$$-spa.srt"
cat > "$srt" <<'EOF'
1
00:00:00,500 --> 00:00:02,400
Hola, ¿me oyes?

2
00:00:02,600 --> 00:00:04,800
Sí, te oigo perfectamente.
EOF
make tracks.mkv \
  -f lavfi -i "testsrc=size=320x240:rate=25:duration=5" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=5" \
  -f lavfi -i "sine=frequency=660:sample_rate=44100:duration=5" \
  -i "$srt" \
  -map 0:v -map 1:a -map 2:a -map 3:s \
  "${video[@]}" -c:a aac -b:a 64k -c:s srt \
  -metadata:s:a:0 language=eng -metadata:s:a:0 title=English \
  -metadata:s:a:1 language=fre -metadata:s:a:1 title=Français \
  -metadata:s:s:0 language=spa -metadata:s:s:0 title=Español \
  -f matroska
rm -f "$srt"

hls() {  # hls <source> <name>: copies the source's video and first audio into segments
  local name=$2
  [ -s "$out/$name.m3u8" ] && return 0
  "${ff[@]}" -i "$out/$1" -map 0:v:0 -map 0:a:0 -c copy -f hls -hls_time 6 -hls_list_size 0 \
    -hls_segment_filename "$out/$name-%03d.ts" "$out/.tmp-$$-$name.m3u8"
  mv -f "$out/.tmp-$$-$name.m3u8" "$out/$name.m3u8"
}
hls long.mp4 long
hls tracks.mkv tracks

dash() {  # dash <source> <name>: the source's video and first audio as a DASH manifest
  local name=$2
  [ -s "$out/$name.mpd" ] && return 0
  "${ff[@]}" -i "$out/$1" -map 0:v:0 -map 0:a:0 -c copy -f dash -seg_duration 4 -use_template 1 \
    -use_timeline 1 -init_seg_name "$name-init-\$RepresentationID\$.m4s" \
    -media_seg_name "$name-\$RepresentationID\$-\$Number%03d\$.m4s" "$out/.tmp-$$-$name.mpd"
  mv -f "$out/.tmp-$$-$name.mpd" "$out/$name.mpd"
}
dash long.mp4 long
echo "make_media: short.mp4, long.mp4, tracks.mkv, long.m3u8, tracks.m3u8, long.mpd in $out"
