#!/usr/bin/env bash
# Runs a test program on a private session bus that has a new, unlocked login keyring,
# and returns the program's exit code. Needs no terminal and no user session.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <test-binary> [arguments...]" >&2
  exit 2
fi
for tool in dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || { echo "run_with_keyring: $tool is missing" >&2; exit 2; }
done
# The keychain library loads libsecret at run time; without it every job fails.
if ! /sbin/ldconfig -p 2>/dev/null | grep 'libsecret-1\.so\.0' >/dev/null; then
  echo "run_with_keyring: libsecret-1-0 is not installed" >&2
  exit 2
fi

self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"  # for tests that need a keyring of their own
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p -m 700 "$scratch/home/data" "$scratch/home/config" "$scratch/runtime"

# A fresh home makes the daemon create a new login keyring, protected by this password
# (an empty one would store the keyring unencrypted).
rc=0
HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config" \
XDG_RUNTIME_DIR="$scratch/runtime" LUMORA_KEYRING_HOME="$scratch/home" LUMORA_KEYRING_WRAPPER="$self" \
dbus-run-session -- bash -c '
  set -euo pipefail
  password=$(od -An -N16 -tx1 /dev/urandom | tr -d " \n")
  if ! out=$(printf "%s\n" "$password" |
             gnome-keyring-daemon --unlock --components=secrets 2>"$XDG_RUNTIME_DIR/daemon.log"); then
    echo "run_with_keyring: gnome-keyring-daemon failed:" >&2
    cat "$XDG_RUNTIME_DIR/daemon.log" >&2
    exit 2
  fi
  while IFS= read -r line; do
    case "$line" in [A-Za-z_]*=*) export "$line" ;; esac
  done <<<"$out"
  exec "$@"
' run_with_keyring "$@" </dev/null || rc=$?
exit "$rc"
