#!/usr/bin/env bash
# Draws every picture that the demo catalogue points at (posters, covers, stills, actors,
# channels, flags, adverts, service logos, avatars) into <outdir>, from the catalogue's own
# records, with ImageMagick. Titles go through Pango, so Arabic and Japanese are shaped.
# A stamp of the records and this script, written only once every picture exists, decides
# whether an earlier run is still good. A drawing that fails is tried again; only a picture
# that fails every try is reported.
set -euo pipefail
out=${1:?usage: make_images.sh <outdir>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data=$here/data
for tool in convert jq; do
  command -v "$tool" >/dev/null || { echo "make_images: $tool is missing (tools/setup.sh installs it)" >&2; exit 1; }
done
# ImageMagick's own binary when it is there: wrappers around it only cost time here.
im=convert
export MAGICK_THREAD_LIMIT=1
[ -x /usr/bin/convert ] && im=/usr/bin/convert
im=${MAKE_IMAGES_TOOL:-$im}  # tests draw with a stand-in
# Pango starts fontconfig threads that it does not always wait for, and ImageMagick unloads
# its Pango coder, with those threads' code, before it exits: on a busy machine such a thread
# first runs after that and crashes, which ImageMagick turns into an abort. Preloaded, the
# library stays until the process ends.
preload="${LD_PRELOAD:+$LD_PRELOAD }libpangoft2-1.0.so.0"
tries=3

stamp=$(cat "$data"/*.json "$here"/directory/*.json "${BASH_SOURCE[0]}" | sha1sum | cut -d' ' -f1)
if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ]; then
  echo "make_images: $out is up to date"
  exit 0
fi
rm -f "$out/.stamp"
mkdir -p "$out"/{posters,covers,stills,actors,channels,countries,adverts,services,users}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Gradient pairs; an item takes the pair of its id.
palette=(
  "#0f2027 #2c5364" "#42275a #734b6d" "#141e30 #243b55" "#3a1c71 #d76d77" "#1f4037 #99f2c8"
  "#4b134f #c94b4b" "#0b486b #f56217" "#283c86 #45a247" "#232526 #414345" "#5c258d #4389a2"
  "#3e5151 #decba4" "#200122 #6f0000" "#1a2a6c #b21f1f" "#16222a #3a6073"
)
pair() { echo "${palette[$(( $1 % ${#palette[@]} ))]}"; }

# txt <width> <pointsize> <weight> <colour> <align> <text>: adds a layer of wrapped text to
# the picture being built in `args`; the caller composites it. Pango takes a gravity that is
# set as its alignment, hence +gravity.
txt() {
  args+=("(" +gravity -size "$1"x -background none -fill "$4" -font "Sans $3" -pointsize "$2"
         -define pango:markup=false -define pango:align="$5" "pango:$6" ")")
}

# draw <target>: runs the picture built in `args`, drawing into a file of the job first.
# Says nothing about a try that a later one makes good; the braces keep bash's own line
# about a tool killed by a signal off the terminal.
draw() {
  local tmp status why
  for _ in $(seq "$tries"); do
    tmp=$(mktemp --suffix=".${1##*.}" -p "$work")
    if { LD_PRELOAD=$preload "$im" -respect-parentheses "${args[@]}" -strip -depth 8 -quality 84 "$tmp" 2>"$tmp.err"; } 2>/dev/null
    then status=0; else status=$?; fi
    if [ "$status" -eq 0 ] && [ -s "$tmp" ]; then
      chmod 644 "$tmp" && mv -f "$tmp" "$1" && return 0
    fi
    if [ "$status" -gt 128 ]; then why="killed by SIG$(kill -l "$status")"
    elif [ "$status" -ne 0 ]; then why="exit status $status"
    else why="exit status 0 but no picture"; fi
    [ -s "$tmp.err" ] && why="$why: $(tail -c 300 "$tmp.err" | tr '\n' ' ')"
    rm -f "$tmp" "$tmp.err"
  done
  echo "make_images: drawing ${1#"$out"/} failed $tries times; last try: $why" >&2
  return 1
}

poster() {  # id title subtitle
  local c1 c2
  read -r c1 c2 <<<"$(pair "$1")"
  args=(-size 300x450 gradient:"$c1"-"$c2"
        -fill "rgba(255,255,255,0.10)" -draw "circle 230,110 230,10"
        -fill "rgba(255,255,255,0.07)" -draw "circle 40,400 40,300"
        -fill "rgba(0,0,0,0.35)" -draw "rectangle 0,360 300,450")
  txt 264 30 Bold white center "$2"; args+=(-gravity center -geometry +0-30 -composite)
  txt 280 14 Book "rgba(255,255,255,0.85)" center "$3"; args+=(-gravity south -geometry +0+40 -composite)
  draw "$out/posters/$1.jpg"
}

cover() {  # name title subtitle id
  local c1 c2
  read -r c1 c2 <<<"$(pair "$4")"
  args=(-size 720x1280 gradient:"$c1"-"$c2" -rotate -90
        -fill "rgba(255,255,255,0.08)" -draw "circle 1000,220 1000,-60"
        -fill "rgba(255,255,255,0.05)" -draw "circle 760,640 760,420")
  txt 900 64 Bold white left "$2"; args+=(-gravity southwest -geometry +80+150 -composite)
  txt 900 24 Book "rgba(255,255,255,0.85)" left "$3"; args+=(-gravity southwest -geometry +84+100 -composite)
  draw "$out/covers/$1.jpg"
}

still() {  # serie season title
  local c1 c2
  read -r c1 c2 <<<"$(pair "$(( $1 + $2 ))")"
  args=(-size 480x270 gradient:"$c2"-"$c1" -fill "rgba(255,255,255,0.10)" -draw "circle 380,60 380,-40")
  txt 440 24 Bold white left "$3"; args+=(-gravity southwest -geometry +20+50 -composite)
  txt 440 16 Book "rgba(255,255,255,0.85)" left "Season $2"; args+=(-gravity southwest -geometry +22+22 -composite)
  draw "$out/stills/$1-$2.jpg"
}

portrait() {  # dir id name WxH
  local c1 c2 initials w=${4%x*} h=${4#*x}
  initials=$(awk '{for (i = 1; i <= NF && i <= 2; i++) printf "%s", substr($i, 1, 1)}' <<<"$3")
  read -r c1 c2 <<<"$(pair "$(( $2 + 5 ))")"
  args=(-size "${w}x${h}" gradient:"$c1"-"$c2"
        -fill "rgba(255,255,255,0.16)" -draw "circle $(( w / 2 )),$(( h * 2 / 5 )) $(( w / 2 )),$(( h * 2 / 5 - w / 4 ))"
        -fill "rgba(255,255,255,0.10)" -draw "ellipse $(( w / 2 )),$h $(( w * 2 / 5 )),$(( h * 2 / 7 )) 180,360")
  txt "$w" $(( w / 5 )) Bold white center "$initials"; args+=(-gravity center -geometry +0-$(( h / 10 )) -composite)
  draw "$out/$1/$2.jpg"
}

channel() {  # id title
  local c1 c2
  read -r c1 c2 <<<"$(pair "$(( $1 + 2 ))")"
  args=(-size 300x300 xc:none -fill "$c1" -draw "roundrectangle 0,0 299,299 40,40"
        -fill "rgba(255,255,255,0.12)" -draw "circle 150,150 150,40")
  txt 260 34 Bold white center "$2"; args+=(-gravity center -composite)
  draw "$out/channels/$1.png"
}

flag() {  # id title
  local a b c code
  local colours=("#012169 #ffffff #c8102e" "#002395 #ffffff #ed2939" "#ffffff #bc002d #ffffff"
                 "#ce1126 #ffffff #000000" "#ba0c2f #ffffff #00205b" "#009c3b #ffdf00 #002776"
                 "#d52b1e #ffffff #d52b1e")
  read -r a b c <<<"${colours[$(( ($1 - 1) % ${#colours[@]} ))]}"
  # two letters: the initials of a two-word name, else the name's first two
  code=$(awk '{print (NF > 1 ? substr($1, 1, 1) substr($2, 1, 1) : substr($1, 1, 2))}' <<<"$2" | tr '[:lower:]' '[:upper:]')
  args=(-size 120x80 xc:"$a" -fill "$b" -draw "rectangle 40,0 79,79" -fill "$c" -draw "rectangle 80,0 119,79")
  txt 120 22 Bold "rgba(0,0,0,0.55)" center "$code"; args+=(-gravity center -composite)
  draw "$out/countries/$1.png"
}

advert() {  # n headline line
  local c1 c2
  read -r c1 c2 <<<"$(pair "$(( $1 * 3 ))")"
  args=(-size 1280x720 gradient:"$c1"-"$c2"
        -fill "rgba(255,255,255,0.07)" -draw "circle 1100,100 1100,-200"
        -fill "rgba(255,255,255,0.05)" -draw "circle 150,700 150,420")
  txt 1100 64 Bold white center "$2"; args+=(-gravity center -geometry +0-60 -composite)
  txt 1000 30 Book "rgba(255,255,255,0.85)" center "$3"; args+=(-gravity center -geometry +0+110 -composite)
  draw "$out/adverts/$1.jpg"
}

service() {  # slug name colour
  args=()
  txt 600 56 Heavy "$3" center "$2"; args+=(-trim +repage -bordercolor none -border 12)
  draw "$out/services/$1-logo.png" || return 1
  args=(-size 290x180 xc:"$3" -fill "rgba(255,255,255,0.14)" -draw "circle 250,20 250,-60")
  txt 260 34 Bold white center "$2"; args+=(-gravity center -composite)
  draw "$out/services/$1-icon.png"
}

# Runs up to one job per core; any failed job fails the script at the end. Every
# picture a job is to draw is listed first, so that the end can check they all exist.
failed=0
max=$(nproc)
running=0
expected=()
run() {
  case "$1" in
    poster) expected+=("$out/posters/$2.jpg") ;;
    cover) expected+=("$out/covers/$2.jpg") ;;
    still) expected+=("$out/stills/$2-$3.jpg") ;;
    portrait) expected+=("$out/$2/$3.jpg") ;;
    channel) expected+=("$out/channels/$2.png") ;;
    flag) expected+=("$out/countries/$2.png") ;;
    advert) expected+=("$out/adverts/$2.jpg") ;;
    service) expected+=("$out/services/$2-logo.png" "$out/services/$2-icon.png") ;;
    *) echo "make_images: unknown picture kind $1" >&2; exit 1 ;;
  esac
  if [ "$running" -ge "$max" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  "$@" &
  running=$((running + 1))
}

while IFS=$'\t' read -r id title sub; do
  run poster "$id" "$title" "$sub"
  run cover "$id" "$title" "$sub" "$id"
done < <(jq -r '.[] | [.id, .title, ([(.year|tostring)] + [.genres[].title] | join("  ·  "))] | @tsv' "$data/posters.json")

while IFS=$'\t' read -r serie season title; do
  run still "$serie" "$season" "$title"
done < <(jq -r --slurpfile p "$data/posters.json" \
  'to_entries[] | .key as $k | (($p[0][] | select((.id|tostring) == $k) | .title) // "") as $t
   | .value | to_entries[] | [$k, (.key + 1), $t] | @tsv' "$data/seasons.json")

while IFS=$'\t' read -r id name; do run portrait actors "$id" "$name" 200x300; done \
  < <(jq -r '.[] | [.id, .name] | @tsv' "$data/actors.json")
while IFS=$'\t' read -r id name; do run portrait users "$id" "$name" 200x200; done \
  < <(jq -r '.[] | [.id, .name] | @tsv' "$data/users.json"; printf '3\tAda Ashdown\n4\tIvo Holt\n5\tJune Lark\n')

while IFS=$'\t' read -r id title; do
  run channel "$id" "$title"
done < <(jq -r '.[] | [.id, .title] | @tsv' "$data/channels.json")
while IFS=$'\t' read -r id title; do
  run cover "channel-$id" "$title" "Live now" "$id"
done < <(jq -r '.[] | select(.channel != null) | .channel as $c | [$c, .title] | @tsv' "$data/slides.json")

while IFS=$'\t' read -r id title; do run flag "$id" "$title"; done \
  < <(jq -r '.[] | [.id, .title] | @tsv' "$data/countries.json")

run advert 1 "Orbit Six — Season 2" "Every episode, now streaming"
run advert 2 "Echoes of Tomorrow" "The most talked-about film of the year"
run advert 3 "Meridian Sports" "Live football, cycling and more, all season long"
run advert 4 "World Cinema Week" "花火の夏  ·  月影の庭  ·  Большая вода"

while IFS=$'\t' read -r name colour; do
  slug=$(tr '[:upper:] ' '[:lower:]_' <<<"$name")
  run service "$slug" "$name" "$colour"
done < <(jq -r '.[] | [.name, .primarycolor] | @tsv' "$here/directory/services.json")

while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
missing=0
for f in "${expected[@]}"; do
  [ -s "$f" ] || { echo "make_images: missing $f" >&2; missing=$((missing + 1)); }
done
if [ "$failed" -ne 0 ] || [ "$missing" -ne 0 ]; then
  echo "make_images: some pictures could not be drawn ($missing missing)" >&2
  exit 1
fi
echo "$stamp" > "$out/.stamp"
echo "make_images: $(find "$out" -type f \( -name '*.jpg' -o -name '*.png' \) | wc -l) pictures in $out"
