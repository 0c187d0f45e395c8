# Sourced by the demo and benchmark scripts: prepares the demo material in $BUILD/demo
# and starts the fixture server with the demo catalogue over HTTPS.
# Needs ROOT and BUILD; sets DEMO, SERVER_PID, LUMORA_DIRECTORY_URL, LUMORA_WEBSITE_BASE,
# LUMORA_QR_SERVICE_URL and LUMORA_TRUSTED_CA: the server plays the directory, the web site
# and the QR-code service.
start_demo_server() {
  DEMO=$BUILD/demo
  mkdir -p "$DEMO"
  [ -f "$DEMO/ca/ca.pem" ] || bash "$ROOT/tools/make_test_ca.sh" "$DEMO/ca" >/dev/null
  # Quick when the pictures are there: their stamp is written only once all of them are.
  bash "$ROOT/tools/demo_catalogue/make_images.sh" "$DEMO/images" >/dev/null || return 1
  # Makes only what is missing, so a folder from an older build gains the newer clips.
  bash "$ROOT/tools/make_media.sh" "$DEMO/media" >/dev/null || return 1
  rm -f "$DEMO/ports"
  "$BUILD/tools/fixture_server/lumora-fixture-server" \
    --catalogue "$ROOT/tools/demo_catalogue" --images "$DEMO/images" --media "$DEMO/media" \
    --cert "$DEMO/ca/server.pem" --key "$DEMO/ca/server.key" \
    --settings-env "$BUILD/build-settings.env" --port-file "$DEMO/ports" --quiet &
  SERVER_PID=$!
  for _ in $(seq 100); do [ -s "$DEMO/ports" ] && break; sleep 0.1; done
  local port
  port=$(sed -n 's/^https=//p' "$DEMO/ports")
  if [ -z "$port" ]; then
    echo "the demo server did not start" >&2
    return 1
  fi
  export LUMORA_DIRECTORY_URL="https://127.0.0.1:$port"
  export LUMORA_WEBSITE_BASE="https://127.0.0.1:$port/api/"
  export LUMORA_QR_SERVICE_URL="https://127.0.0.1:$port"
  export LUMORA_TRUSTED_CA="$DEMO/ca/ca.pem"
}
