# Sourced by the set-up scripts that fetch Debian packages of their own: the machine's apt sources
# as deb822 stanzas, whether they are given that way (/etc/apt/sources.list.d/*.sources) or one a
# line (/etc/apt/sources.list and sources.list.d/*.list, debootstrap's and older systems' form).
#   apt_sources        the stanzas, each ending with an empty line (binary sources only)
#   apt_first_uri      the archive the first of them names
apt_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    cat "$file"
    echo
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    # deb [option=value ...] URI SUITE COMPONENT...: of the options only signed-by carries over.
    awk '
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        signed = ""; field = 2
        if ($2 ~ /^\[/) {
          for (; field <= NF; field++) {
            option = $field; gsub(/[][]/, "", option)
            if (option ~ /^signed-by=/) signed = substr(option, 11)
            if ($field ~ /\]$/) { field++; break }
          }
        }
        print "Types: deb"
        print "URIs: " $field
        print "Suites: " $(field + 1)
        components = ""
        for (i = field + 2; i <= NF; i++) components = components (components ? " " : "") $i
        if (components) print "Components: " components
        if (signed) print "Signed-By: " signed
        print ""
      }' "$file"
  done
}

apt_first_uri() { apt_sources | awk '/^URIs:/ { print $2; exit }'; }
