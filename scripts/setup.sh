#!/usr/bin/env bash
# Installs what the project needs on Debian 12 and fetches the two fonts.
# Does nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake g++ make pkg-config xvfb xauth x11-utils libgl1-mesa-dri libglx-mesa0
          libsdl2-dev libglew-dev libimgui-dev librttr-dev rapidjson-dev libstb-dev
          libsndfile1-dev libgtest-dev libgmock-dev libbenchmark-dev sox lame libccd-dev
          clang libclang-rt-14-dev gdb libassimp-dev assimp-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Fonts for Dear ImGui, open-licensed, pinned to exact versions.
FONTS=content/Resources/Fonts
fetch_font() { # package@version, path inside the package, target name
  local pkg=$1 inner=$2 target=$3
  [ -f "$FONTS/$target" ] && return 0
  local tmp; tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$pkg" >/dev/null)
  tar -xzf "$tmp"/*.tgz -C "$tmp" "$inner"
  mkdir -p "$FONTS"
  cp "$tmp/$inner" "$FONTS/$target"
  rm -rf "$tmp"
}
fetch_font @expo-google-fonts/josefin-sans@0.4.2 package/700Bold/JosefinSans_700Bold.ttf JosefinSans-Bold.ttf
fetch_font @fortawesome/fontawesome-free@6.7.2 package/webfonts/fa-solid-900.ttf fa-solid-900.ttf
