# Installs Debian packages through apt-get, as root or with sudo; does
# nothing when given none. Sourced by the scripts that need packages.
# Usage: install_packages PACKAGE...
install_packages() {
  [ $# -gt 0 ] || return 0
  echo "installing: $*"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@"
}
