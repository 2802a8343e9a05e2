#!/usr/bin/env bash
# Prints the deb-src entries (deb822 stanzas) that mirror the enabled deb entries of an apt folder:
# the same URIs, suites, components, keyring (Signed-By) and trust options, so that apt-get source
# reaches the source packages wherever apt reaches the binary ones (a mirror, a proxy, a local
# repository). The keyring and trust options have to match anyway: apt refuses entries of one URI
# and suite that disagree on them. Reads sources.list and the .list and .sources files of
# sources.list.d as apt does.
# Prints nothing when an enabled deb-src entry exists already; fails when there is no deb entry.
#   usage: scripts/apt-deb-src.sh [APT_ETC]   (default $APT_ETC, else /etc/apt)
set -euo pipefail
apt_etc=${1:-${APT_ETC:-/etc/apt}}

# apt skips files with other extensions or with other characters in their names.
files=()
[ -f "$apt_etc/sources.list" ] && files+=("$apt_etc/sources.list")
for f in "$apt_etc"/sources.list.d/*; do
  name=${f##*/}
  if [ -f "$f" ] && [[ $name =~ ^[A-Za-z0-9_.-]+\.(list|sources)$ ]]; then
    files+=("$f")
  fi
done

status=0
if [ ${#files[@]} -gt 0 ]; then
  awk '
    function trim(s) {
      sub(/^[ \t]+/, "", s)
      sub(/[ \t]+$/, "", s)
      return s
    }
    function is_false(s) {
      return tolower(trim(s)) ~ /^(no|false|without|off|disable|0)$/
    }
    function has_word(list, word,    n, i, w) {
      n = split(list, w)
      for (i = 1; i <= n; i++)
        if (w[i] == word) return 1
      return 0
    }
    # Drops cdrom: URIs (a disc holds no source packages); returns the rest, space separated.
    function without_cdrom(list,    n, i, w, kept) {
      n = split(list, w)
      kept = ""
      for (i = 1; i <= n; i++)
        if (w[i] !~ /^cdrom:/) kept = kept (kept == "" ? "" : " ") w[i]
      return kept
    }
    # Architectures, Languages and Targets select the indexes of binary packages: a source entry
    # that inherited them would fetch nothing, or not its Sources.
    function binary_only(key) {
      return key ~ /^(architectures|languages|targets)(-add|-remove)?$/ ||
             key ~ /^(arch|lang|target)[+-]?$/
    }
    function emit(stanza) {
      if (stanza in emitted) return
      emitted[stanza] = 1
      out[++outs] = stanza
    }

    # deb822: stanzas of "Name: value" fields, continued on lines that start with a blank,
    # separated by empty lines; lines that start with # are comments.
    function flush_stanza(    i, uris, stanza) {
      if (fields == 0) return
      if (!("enabled" in value) || !is_false(value["enabled"])) {
        if (has_word(value["types"], "deb-src")) has_src = 1
        uris = without_cdrom(value["uris"])
        if (has_word(value["types"], "deb") && uris != "" && trim(value["suites"]) != "") {
          has_deb = 1
          stanza = "Types: deb-src"
          for (i = 1; i <= fields; i++) {
            if (key[i] == "types" || key[i] == "enabled" || binary_only(key[i])) continue
            if (key[i] == "uris") stanza = stanza "\nURIs: " uris
            else stanza = stanza "\n" raw[i]
          }
          emit(stanza)
        }
      }
      fields = 0
      split("", value)
    }
    function deb822_line(line,    p) {
      if (line ~ /^#/) return
      if (line ~ /^[ \t]*$/) { flush_stanza(); return }
      if (line ~ /^[ \t]/) {
        if (fields == 0) return
        raw[fields] = raw[fields] "\n" line
        value[key[fields]] = value[key[fields]] " " line
        return
      }
      p = index(line, ":")
      if (p == 0) return
      key[++fields] = tolower(trim(substr(line, 1, p - 1)))
      raw[fields] = line
      value[key[fields]] = substr(line, p + 1)
    }

    # One-line: "deb [ name=value ... ] uri suite [component ...]", # starts a comment anywhere.
    function option_field(name,    n, i, part, field) {
      n = split(name, part, "-")
      field = ""
      for (i = 1; i <= n; i++)
        field = field (i > 1 ? "-" : "") toupper(substr(part[i], 1, 1)) substr(part[i], 2)
      return field
    }
    function one_line(line,    type, options, rest, p, n, w, i, stanza, o, opt, name) {
      sub(/#.*/, "", line)
      n = split(line, w)
      if (n == 0) return
      type = w[1]
      if (type == "deb-src") { has_src = 1; return }
      if (type != "deb") return
      rest = trim(substr(line, index(line, type) + length(type)))
      options = ""
      if (substr(rest, 1, 1) == "[") {
        p = index(rest, "]")
        if (p == 0) return
        options = substr(rest, 2, p - 2)
        rest = substr(rest, p + 1)
      }
      n = split(rest, w)
      if (n < 2 || w[1] ~ /^cdrom:/) return
      has_deb = 1
      stanza = "Types: deb-src\nURIs: " w[1] "\nSuites: " w[2]
      if (n > 2) {
        stanza = stanza "\nComponents:"
        for (i = 3; i <= n; i++) stanza = stanza " " w[i]
      }
      # deb822 takes each value as the one-line form has it (apt turns blanks into commas).
      o = split(options, opt)
      for (i = 1; i <= o; i++) {
        p = index(opt[i], "=")
        if (p < 2) continue
        name = tolower(substr(opt[i], 1, p - 1))
        if (binary_only(name) || name ~ /[+-]$/) continue
        stanza = stanza "\n" option_field(name) ": " substr(opt[i], p + 1)
      }
      emit(stanza)
    }

    FNR == 1 { flush_stanza(); deb822 = FILENAME ~ /\.sources$/ }
    { sub(/\r$/, ""); if (deb822) deb822_line($0); else one_line($0) }
    END {
      flush_stanza()
      if (has_src) exit 0
      if (!has_deb) exit 3
      for (i = 1; i <= outs; i++) printf "%s%s\n", (i > 1 ? "\n" : ""), out[i]
    }
  ' "${files[@]}" || status=$?
else
  status=3
fi
if [ "$status" = 3 ]; then
  echo "no enabled deb entry in $apt_etc/sources.list or $apt_etc/sources.list.d/ to derive" \
    "a deb-src entry from" >&2
  exit 1
fi
exit "$status"
