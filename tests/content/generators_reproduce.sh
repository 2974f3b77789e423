#!/bin/sh
# Runs each content generator into a temporary copy of the repository's scripts and content and
# compares what it writes with the committed files, so a generator never silently drifts from
# what is committed. Usage: generators_reproduce.sh SOURCE_DIR [GAME]; with the built game the
# skins screen's pictures and the signs' collection pictures, which it renders, are compared too.
set -eu
source_dir=$1
game=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$source_dir/scripts" "$source_dir/content" "$work/"
status=0

# The cable templates of each length: the generator writes them beside itself, under
# content/prefabs/cables, next to the hand-made tip, link and ring.
for length in micro tiny short medium long; do rm -f "$work/content/prefabs/cables/cable_$length.json"; done
python3 "$work/scripts/make_cable_templates.py" >/dev/null
if ! diff -r "$source_dir/content/prefabs/cables" "$work/content/prefabs/cables"; then
  echo "scripts/make_cable_templates.py does not reproduce content/prefabs/cables"
  status=1
fi

# The neon signs with their list, and the wiring from the boards to the sign.
python3 "$work/scripts/make_neon_signs.py" >/dev/null
python3 "$work/scripts/make_neon_wiring.py" >/dev/null
for folder in neons prefabs/neon_signs; do
  if ! diff -r "$source_dir/content/$folder" "$work/content/$folder"; then
    echo "scripts/make_neon_signs.py does not reproduce content/$folder"
    status=1
  fi
done
for file in configs/neons.json prefabs/neon_wiring.json prefabs/neon_cable_short.json; do
  if ! diff "$source_dir/content/$file" "$work/content/$file"; then
    echo "a neon generator does not reproduce content/$file"
    status=1
  fi
done

# The main scene's screens: the layout rewrites the scene in place.
python3 "$work/scripts/layout_main_scene" "$work/content/scenes/main.json" >/dev/null
if ! diff "$source_dir/content/scenes/main.json" "$work/content/scenes/main.json"; then
  echo "scripts/layout_main_scene does not reproduce content/scenes/main.json"
  status=1
fi

# The skin catalogue beyond the first two skins of each kind, and the catalogue's lists.
python3 "$work/scripts/make_skins" >/dev/null
for part in skins prefabs/power_boxes materials/skins configs/skins.json; do
  if ! diff -r "$source_dir/content/$part" "$work/content/$part"; then
    echo "scripts/make_skins does not reproduce content/$part"
    status=1
  fi
done

# The obstacles: their settings, templates and materials, and the stages that bring them in.
python3 "$work/scripts/make_obstacle_templates.py" >/dev/null
python3 "$work/scripts/make_obstacle_stages.py" >/dev/null
if ! diff -r "$source_dir/content" "$work/content"; then
  echo "scripts/make_obstacle_templates.py and make_obstacle_stages.py do not reproduce content/"
  status=1
fi

# The cities: their settings, records, parcel templates and materials.
python3 "$work/scripts/make_city.py" >/dev/null
for part in cities materials/city configs/cities.json; do
  if ! diff -r "$source_dir/content/$part" "$work/content/$part"; then
    echo "scripts/make_city.py does not reproduce content/$part"
    status=1
  fi
done

# The skins screen's pictures, rendered from the skins by the game.
if [ -n "$game" ]; then
  python3 "$work/scripts/render_skin_icons" "$game" >/dev/null
  if ! diff -r "$source_dir/content/ui/skins" "$work/content/ui/skins"; then
    echo "scripts/render_skin_icons does not reproduce content/ui/skins"
    status=1
  fi
  # The signs' collection pictures, drawn from the signs fully lit.
  python3 "$work/scripts/render_neon_pictures" "$game" >/dev/null
  if ! diff -r "$source_dir/content/ui/neons" "$work/content/ui/neons"; then
    echo "scripts/render_neon_pictures does not reproduce content/ui/neons"
    status=1
  fi
fi

[ $status -eq 0 ] && echo "every generator reproduces the committed content"
exit $status
