# What scripts/run, scripts/db and scripts/servidor-central share; sourced, never run.

# The installation's data folder: $VELMO_DATOS, else the user's data folder. The administrator's (root's)
# is /var/lib/velmo, where the server's own account can reach it (root's home is closed to every other
# account), unless an older installation already keeps its data in root's home.
carpeta_datos() {
  if [ -n "${VELMO_DATOS:-}" ]; then
    echo "$VELMO_DATOS"
  elif [ "$(id -u)" -eq 0 ] && [ ! -d "${XDG_DATA_HOME:-$HOME/.local/share}/VELMO/mariadb/data" ]; then
    echo /var/lib/velmo
  else
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/VELMO"
  fi
}

# This machine's addresses, one a line, as the system writes them.
direcciones_propias() {
  if command -v ip >/dev/null; then
    ip -o addr show 2>/dev/null | awk '{print $4}' | cut -d/ -f1
  else
    hostname -I 2>/dev/null | tr ' ' '\n'
  fi
}

# What the address (or host name) $1 means, as the system resolves it, for $2 (the name the message gives
# it): sets `tipo` to "bucle" when it stands for loopback addresses only, or to "red" when it stands for
# addresses of this machine, and `numerica` to the one the server listens on (the first not of the
# loopback). Every address at once, in any spelling, an address that is not this machine's, or a name that
# resolves to nothing ends the script with the reason (exit 2): a server never listens where it was not
# meant to.
que_direccion() {
  local texto=$1 quien=$2 d propias otras=() resueltas=()
  [[ "$texto" == \[*\] ]] && texto=${texto:1:${#texto}-2}
  if [ "$texto" = '*' ]; then
    todas_las_direcciones "$quien" "$1"
  fi
  case "$texto" in
    '' | *[!A-Za-z0-9.:-]*)
      # It goes into the certificate's subject and extensions and the server's options: a plain address or
      # host name only.
      echo "$quien=$1 no es una dirección: solo letras, cifras, '.', ':' y '-'." >&2
      exit 2 ;;
  esac
  mapfile -t resueltas < <(getent ahosts "$texto" 2>/dev/null | awk '{print $1}' | awk '!visto[$0]++')
  if [ ${#resueltas[@]} -eq 0 ]; then
    echo "$quien=$1 no es una dirección de esta máquina: no se encuentra ninguna dirección con ese nombre." >&2
    exit 2
  fi
  tipo=bucle
  numerica=""
  for d in "${resueltas[@]}"; do
    case "$d" in
      0.0.0.0 | :: | ::ffff:0.0.0.0) todas_las_direcciones "$quien" "$1" ;;
      127.* | ::1) [ -z "$numerica" ] && numerica=$d ;;
      *) tipo=red ;;
    esac
  done
  [ $tipo = bucle ] && return 0
  propias=$(direcciones_propias)
  numerica=""
  for d in "${resueltas[@]}"; do
    case "$d" in 127.* | ::1) continue ;; esac
    grep -qxF -- "$d" <<<"$propias" || otras+=("$d")
    [ -z "$numerica" ] && numerica=$d
  done
  if [ ${#otras[@]} -gt 0 ]; then
    echo "$quien=$1 ($(IFS=' '; echo "${otras[*]}")) no es una dirección de esta máquina: indique una de las" \
      "suyas ($(grep -v -e '^127\.' -e '^::1$' -e '^fe80:' <<<"$propias" | tr '\n' ' ' | sed 's/ $//'))." >&2
    exit 2
  fi
}

todas_las_direcciones() {
  echo "$1=$2 escucharía en todas las direcciones de la máquina: indique la única dirección de la red de" \
    "la oficina en la que debe escuchar el servidor." >&2
  exit 2
}

# The first port from 33306 on which nothing answers at address $1.
puerto_libre() {
  local p=33306
  while (exec 3<>"/dev/tcp/$1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}
