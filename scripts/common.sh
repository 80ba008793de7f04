# Shared by scripts/run and scripts/test: installs what the project needs and builds it.
# Sourced, not run.

TAMORIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAMORIX_BUILD="${TAMORIX_BUILD:-$TAMORIX_ROOT/build}"

# Debian 12 packages the build, the program and the tests need.
TAMORIX_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-multimedia-dev
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format
  libsqlite3-dev sqlite3 libpq-dev postgresql-15 postgresql-contrib
  libcrypt-dev libzip-dev libcurl4-openssl-dev libsane-dev libsane1 sane-utils libjpeg-dev
  fonts-liberation fonts-dejavu xvfb xauth openbox poppler-utils
)

log() { printf '== %s\n' "$*"; }

# Installs the missing packages; does nothing (and asks no registry) when all are present.
ensure_packages() {
  local missing=()
  local -A installed=()
  local pkg status
  # One dpkg-query for all of them; a package dpkg does not know is missing.
  while read -r pkg status; do
    if [ "$status" = "install ok installed" ]; then installed[$pkg]=1; fi
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${TAMORIX_PACKAGES[@]}" 2>/dev/null || true)
  for pkg in "${TAMORIX_PACKAGES[@]}"; do
    if [ -z "${installed[$pkg]:-}" ]; then missing+=("$pkg"); fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  log "installing ${#missing[@]} packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures (once) and builds with Ninja: the named targets, or everything when none are named.
build_project() {
  local werror=OFF
  if [ "${CI:-}" = "true" ]; then werror=ON; fi
  if [ ! -f "$TAMORIX_BUILD/build.ninja" ]; then
    log "configuring in $TAMORIX_BUILD"
    cmake -S "$TAMORIX_ROOT" -B "$TAMORIX_BUILD" -G Ninja -DTAMORIX_WERROR="$werror" >/dev/null
  fi
  local targets=()
  if [ $# -gt 0 ]; then
    log "building $*"
    targets=(--target "$@")
  else
    log "building"
  fi
  cmake --build "$TAMORIX_BUILD" --parallel "${TAMORIX_JOBS:-$(nproc)}" "${targets[@]}"
}

# PostgreSQL clusters of scripts/test and scripts/run --postgres: the newest server's programs,
# run as user postgres (they refuse root), on a free loopback port.
pg_bin_dir() {
  ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1
}

# From the root folder: the caller's may be one user postgres cannot enter (root's home, mode 0700).
as_postgres() {
  if [ "$(id -un)" = "postgres" ]; then "$@"; else su postgres -s /bin/sh -c "cd / && $(printf '%q ' "$@")"; fi
}

# The first port in a random window that nothing answers on.
free_port() {
  local port
  for port in $(shuf -i 20000-60000 -n 200); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}
