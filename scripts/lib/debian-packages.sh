# shellcheck shell=bash
# Sourced by the scripts that install Debian packages (deps, build-windows).

# Runs a command as root: directly when the script already is root, through sudo otherwise.
as_root() {
  if [[ $(id -u) -ne 0 ]]; then
    sudo "$@"
  else
    "$@"
  fi
}

# Another package manager (an automatic update, a software centre) may hold apt's lock for a while:
# wait for it, saying so, rather than fail at once with apt's own words. The first argument names
# the script in its messages.
with_package_lock() {
  local name=$1 waited=0 limit=600 output
  shift
  while :; do
    if output=$("$@" 2>&1); then
      [[ -z $output ]] || printf '%s\n' "$output"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' <<<"$output"; then
      printf '%s\n' "$output" >&2
      return 1
    fi
    if ((waited >= limit)); then
      echo "$name: the package manager has been busy for 10 minutes (another install or update holds its lock); run this again once it has finished" >&2
      return 1
    fi
    if ((waited == 0)); then
      echo "$name: another program is using the package manager; waiting up to 10 minutes for it to finish"
    fi
    sleep 5
    waited=$((waited + 5))
  done
}

# Installs those of the packages that are missing; safe to run again. Leaves the names it installed
# in the array newly_installed (empty when all were present).
install_missing_packages() {
  local name=$1 package
  shift
  newly_installed=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      newly_installed+=("$package")
    fi
  done
  if ((${#newly_installed[@]} == 0)); then
    echo "$name: all packages present"
    return 0
  fi
  export DEBIAN_FRONTEND=noninteractive
  with_package_lock "$name" as_root apt-get update -qq
  with_package_lock "$name" as_root apt-get install -y -qq --no-install-recommends "${newly_installed[@]}"
  echo "$name: installed ${newly_installed[*]}"
}
