# The Wine environment of the scripts that run the Windows programs, written once here and sourced
# by wine-prefix.sh, wine-run.sh, wine-ctest.sh and wine-session.sh.
#
#   MW_WINE                  the wine program (wine64 where there is one)
#   MW_WINE_DEFAULT_PREFIX   the prefix the Windows tests share: build/windows/wineprefix
#   wine_env PREFIX          exports WINEPREFIX=PREFIX and what every run needs: 64-bit, no debug
#                            output, no Gecko or Mono download prompts (the tests need neither)
#   wine_prefix_make         makes sure the prefix of wine_env is ready (wine-prefix.sh)
#   wine_server_start        starts a persistent Wine server for that prefix
#   wine_server_stop         ends it, and whatever still runs in the prefix

wine_env_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
MW_WINE=$(command -v wine64 || command -v wine || true)
MW_WINE_DEFAULT_PREFIX=$(dirname "$wine_env_scripts")/build/windows/wineprefix

wine_env() {
  export WINEPREFIX=$1
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_prefix_make() {
  bash "$wine_env_scripts/wine-prefix.sh" "$WINEPREFIX"
}

wine_server_start() {
  wineserver -p
}

wine_server_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
